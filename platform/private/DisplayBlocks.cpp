// The block rule and the block writer. Blocks of two, the common case (a
// display at 200 %), go past the caches with streaming stores when the
// target is large, as a frame does: the display reads them next, not this
// thread; each of a block's rows is then written from the frame's row, which
// stays in the caches, rather than copied from the row above, which does
// not. Other blocks write a row once and copy it to the block's further
// rows.
#include "DisplayBlocks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>

#include "FrameBuffer.h"
#include "FrameStreaming.h"

namespace quilvex_platform {

namespace {

// Scales come as ratios of small whole numbers (120ths on Wayland, dots per
// inch over 96 on X); one 240th is below every step between them.
const double kScaleTolerance = 1.0 / 240;
// As for the copies into a frame.
const size_t kStreamingBytes = 1 << 20;

// Writes a row's pixels, each as block words, and says how many words.
template <int32 kBlock>
int32 WidenRowBy(const uint32* source, int32 pixels, uint32* target)
{
	for (int32 x = 0; x < pixels; x++) {
		uint32 word = source[x] | kOpaque;
		for (int32 i = 0; i < kBlock; i++)
			target[x * kBlock + i] = word;
	}
	return pixels * kBlock;
}

// The common blocks' widths known when compiled let the compiler write each
// pixel's words in one store.
int32 WidenRow(const uint32* source, int32 pixels, int32 block, uint32* target)
{
	switch (block) {
	case 1:
		return WidenRowBy<1>(source, pixels, target);
	case 2:
		return WidenRowBy<2>(source, pixels, target);
	case 3:
		return WidenRowBy<3>(source, pixels, target);
	}
	for (int32 x = 0; x < pixels; x++)
		std::fill_n(target + static_cast<size_t>(x) * block, block,
		            source[x] | kOpaque);
	return pixels * block;
}

struct Covered
{
	int32 width;
	int32 height;
};

// The device pixels that a frame's blocks cover from the target's top left.
Covered CoveredBy(const FrameBuffer* frame, int32 block, int32 width,
                  int32 height)
{
	if (frame == nullptr || frame->pixels == nullptr || block < 1)
		return {0, 0};
	return {static_cast<int32>(std::min<int64>(
	            width, static_cast<int64>(frame->width) * block)),
	        static_cast<int32>(std::min<int64>(
	            height, static_cast<int64>(frame->height) * block))};
}

} // namespace

int32 BlockForScale(double scale)
{
	if (!(scale >= 2 - kScaleTolerance))
		return 1;
	if (scale > 1 << 16)
		return 1 << 16;
	return static_cast<int32>(std::floor(scale + kScaleTolerance));
}

int32 WholeDeviceLength(int32 logical, double scale)
{
	if (!(scale > 0 && scale < 1 << 16))
		return logical;
	int32 in120ths = static_cast<int32>(std::lround(scale * 120));
	if (in120ths == 0)
		return logical;
	// A length l is whole at the scale when l * in120ths is a multiple of
	// 120.
	int32 step = 120 / std::gcd(in120ths, 120);
	return std::max(step, logical / step * step);
}

void WriteDeviceBlocks(const FrameBuffer& frame, int32 block, uint32* target,
                       int32 width, int32 height, int32 rowWords)
{
	auto [coveredWidth, coveredHeight] =
	    CoveredBy(&frame, block, width, height);
	if (block == 2 &&
	    static_cast<size_t>(coveredWidth) * coveredHeight * sizeof(uint32) >=
	        kStreamingBytes) {
		for (int32 y = 0; y < coveredHeight; y++)
			StreamOpaquePairs(target + static_cast<size_t>(y) * rowWords,
			                  frame.Row(y / 2), coveredWidth);
		// The streamed lines reach memory before the display reads them.
		FinishStreamedRows();
		return;
	}
	for (int32 top = 0; top < coveredHeight; top += block) {
		const uint32* source = frame.Row(top / block);
		uint32* first = target + static_cast<size_t>(top) * rowWords;
		int32 x = WidenRow(source, coveredWidth / block, block, first);
		if (x < coveredWidth)
			std::fill(first + x, first + coveredWidth,
			          source[x / block] | kOpaque);
		int32 rows = std::min(block, coveredHeight - top);
		for (int32 row = 1; row < rows; row++)
			memcpy(first + static_cast<size_t>(row) * rowWords, first,
			       static_cast<size_t>(coveredWidth) * sizeof(uint32));
	}
}

void FillBeyondBlocks(const FrameBuffer* frame, int32 block, uint32* target,
                      int32 width, int32 height, int32 rowWords, uint32 word)
{
	auto [coveredWidth, coveredHeight] = CoveredBy(frame, block, width, height);
	for (int32 y = 0; y < height; y++) {
		uint32* row = target + static_cast<size_t>(y) * rowWords;
		std::fill(row + (y < coveredHeight ? coveredWidth : 0), row + width,
		          word);
	}
}

} // namespace quilvex_platform
