// Each frame row is widened once into the first of its block's rows, which
// the block's other rows then copy: one pass over the target.
#include "FrameBlocks.h"

#include <algorithm>
#include <cstring>

#include "FrameBuffer.h"

namespace quilvex_platform {

namespace {

// The block's width known when compiled, for the common blocks, lets the
// compiler write each pixel's words in one store.
template <int32 kBlock>
void WidenRowBy(const uint32* source, int32 pixels, uint32* target)
{
	for (int32 x = 0; x < pixels; x++) {
		for (int32 word = 0; word < kBlock; word++)
			target[x * kBlock + word] = source[x];
	}
}

void WidenRow(const uint32* source, int32 pixels, int32 block, uint32* target)
{
	switch (block) {
	case 1:
		std::memcpy(target, source, static_cast<size_t>(pixels) * 4);
		return;
	case 2:
		WidenRowBy<2>(source, pixels, target);
		return;
	case 3:
		WidenRowBy<3>(source, pixels, target);
		return;
	}
	for (int32 x = 0; x < pixels; x++) {
		std::fill_n(target, block, source[x]);
		target += block;
	}
}

} // namespace

void WriteFrameBlocks(const FrameBuffer* frame, int32 block, uint32* target,
                      int32 width, int32 height, int32 rowWords, uint32 white)
{
	bool hasPixels = frame != nullptr && frame->pixels != nullptr && block > 0;
	// Whole blocks only: a block that the target cannot hold is left out.
	int32 columns = hasPixels ? std::min(frame->width, width / block) : 0;
	int32 rows = hasPixels ? std::min(frame->height, height / block) : 0;
	int32 coveredWidth = columns * block;
	for (int32 y = 0; y < rows; y++) {
		uint32* first = target + static_cast<size_t>(y) * block * rowWords;
		WidenRow(frame->Row(y), columns, block, first);
		std::fill(first + coveredWidth, first + width, white);
		for (int32 copy = 1; copy < block; copy++) {
			std::memcpy(first + static_cast<size_t>(copy) * rowWords, first,
			            static_cast<size_t>(width) * 4);
		}
	}
	for (int32 y = rows * block; y < height; y++) {
		uint32* row = target + static_cast<size_t>(y) * rowWords;
		std::fill(row, row + width, white);
	}
}

} // namespace quilvex_platform
