// The block rule and the block writer. A row of blocks is written once and
// copied to the block's further rows, so that each frame pixel is read once.
#include "DisplayBlocks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "FrameBuffer.h"

namespace quilvex_platform {

namespace {

const uint32 kOpaque = 0xff000000;
// Scales come as ratios of small whole numbers (120ths on Wayland, dots per
// inch over 96 on X); one 240th is below every step between them.
const double kScaleTolerance = 1.0 / 240;

} // namespace

int32 BlockForScale(double scale)
{
	if (!(scale >= 2 - kScaleTolerance))
		return 1;
	if (scale > 1 << 16)
		return 1 << 16;
	return static_cast<int32>(std::floor(scale + kScaleTolerance));
}

void WriteDeviceBlocks(const FrameBuffer& frame, int32 block, uint32* target,
                       int32 width, int32 height, int32 rowWords)
{
	if (frame.pixels == nullptr || block < 1)
		return;
	int32 coveredWidth = static_cast<int32>(
	    std::min<int64>(width, static_cast<int64>(frame.width) * block));
	int32 coveredHeight = static_cast<int32>(
	    std::min<int64>(height, static_cast<int64>(frame.height) * block));
	for (int32 top = 0; top < coveredHeight; top += block) {
		const uint32* source = frame.Row(top / block);
		uint32* first = target + static_cast<size_t>(top) * rowWords;
		if (block == 1) {
			for (int32 x = 0; x < coveredWidth; x++)
				first[x] = source[x] | kOpaque;
			continue;
		}
		int32 x = 0;
		for (int32 pixel = 0; x + block <= coveredWidth; pixel++) {
			uint32 word = source[pixel] | kOpaque;
			for (int32 i = 0; i < block; i++)
				first[x + i] = word;
			x += block;
		}
		if (x < coveredWidth)
			std::fill(first + x, first + coveredWidth,
			          source[x / block] | kOpaque);
		int32 rows = std::min(block, coveredHeight - top);
		for (int32 row = 1; row < rows; row++)
			memcpy(first + static_cast<size_t>(row) * rowWords, first,
			       static_cast<size_t>(coveredWidth) * sizeof(uint32));
	}
}

} // namespace quilvex_platform
