// A frame written into a buffer of device pixels: each of its pixels as a
// square block of equal words, so that no filter of the display's decides
// how a pixel looks, and the buffer's uncovered rest white.
#ifndef QUILVEX_PLATFORM_FRAME_BLOCKS_H
#define QUILVEX_PLATFORM_FRAME_BLOCKS_H

#include <SupportDefs.h>

namespace quilvex_platform {

struct FrameBuffer;

// The target holds height rows of width words, rowWords apart. A null frame,
// or one without pixels, leaves the whole target white.
void WriteFrameBlocks(const FrameBuffer* frame, int32 block, uint32* target,
                      int32 width, int32 height, int32 rowWords, uint32 white);

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_FRAME_BLOCKS_H
