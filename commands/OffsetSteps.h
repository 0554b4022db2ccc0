// Moving the file offset by a step: lowering stops at 0, raising stops at the
// largest offset that the offset's type holds.
#ifndef OFFSET_STEPS_H
#define OFFSET_STEPS_H

#include <SupportDefs.h>

int32 RaisedOffset(int32 offset, int32 step);
int32 LoweredOffset(int32 offset, int32 step);

#endif // OFFSET_STEPS_H
