// The offset steps, computed wide so that a step past either end of the
// offset's range cannot wrap around.
#include "OffsetSteps.h"

#include <cstdint>

int32 RaisedOffset(int32 offset, int32 step)
{
	int64 raised = static_cast<int64>(offset) + step;
	return raised > INT32_MAX ? INT32_MAX : static_cast<int32>(raised);
}

int32 LoweredOffset(int32 offset, int32 step)
{
	int64 lowered = static_cast<int64>(offset) - step;
	return lowered < 0 ? 0 : static_cast<int32>(lowered);
}
