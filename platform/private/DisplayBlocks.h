// How a frame's pixels lie on a scaled display: each pixel is a square block
// of device pixels, as wide as the whole part of the scale, so that every
// pixel of the frame covers as many device pixels as its neighbours; and the
// one pass that writes a frame as its blocks into memory of device pixels.
#ifndef QUILVEX_PLATFORM_DISPLAY_BLOCKS_H
#define QUILVEX_PLATFORM_DISPLAY_BLOCKS_H

#include <SupportDefs.h>

namespace quilvex_platform {

struct FrameBuffer;

// The side of a frame pixel's block at a display scale (device pixels per
// logical pixel): 1 below 2 (at 125 % and 150 % one device pixel), 2 from 2
// on, 3 from 3 on. A scale a hair below a whole number, as a ratio in 120ths
// can give, counts as that number.
int32 BlockForScale(double scale);

// The largest length up to logical (logical pixels) whose length at the
// scale is a whole number of device pixels, at least the shortest such
// length: a compositor that gives a fractional scale maps a buffer of
// logical times the scale, rounded, onto the logical length, and resamples
// it whenever that product is not whole. The scale is taken in 120ths, as
// the compositors give it.
int32 WholeDeviceLength(int32 logical, double scale);

// Writes the frame's pixels, each as a block x block square of its word,
// into width x height words whose rows lie rowWords apart, from their top
// left; what the blocks do not cover is left as it was. Fourth bytes are
// made opaque.
void WriteDeviceBlocks(const FrameBuffer& frame, int32 block, uint32* target,
                       int32 width, int32 height, int32 rowWords);

// Makes word of what WriteDeviceBlocks leaves as it was in the same target:
// the device pixels beyond the frame's blocks, all of them without a frame.
void FillBeyondBlocks(const FrameBuffer* frame, int32 block, uint32* target,
                      int32 width, int32 height, int32 rowWords, uint32 word);

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_DISPLAY_BLOCKS_H
