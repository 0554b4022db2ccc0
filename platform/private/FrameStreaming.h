// Copying pixels into a frame past the processor's caches, for copies that
// the caches could not keep until the display reads the frame.
#ifndef FRAME_STREAMING_H
#define FRAME_STREAMING_H

#include <SupportDefs.h>

namespace quilvex_platform {

// The byte that a frame's colour space ignores, set in every pixel copied.
const uint32 kOpaque = 0xff000000;

// Copies count pixels from source to destination, each with kOpaque set,
// with streaming stores where the architecture has them.
void StreamOpaqueRow(uint32* destination, const uint32* source, int32 count);

// Writes count words of a row of blocks of two, each source pixel twice with
// kOpaque set, with streaming stores where the architecture has them.
void StreamOpaquePairs(uint32* destination, const uint32* source, int32 count);

// Makes every streamed row visible before anything stored after it, such as
// the frame's hand-over to the host.
void FinishStreamedRows();

} // namespace quilvex_platform

#endif // FRAME_STREAMING_H
