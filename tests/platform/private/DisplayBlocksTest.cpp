// The block rule (a scale's whole part, one below 2, a hair below a whole
// number counting as it), the lengths that are whole in device pixels at a
// fractional scale, and the block writer, against a plain reckoning of
// each device pixel: blocks of one, two (streamed past the caches when the
// target is large) and three, on targets whose rows start at every
// alignment, cut inside a block, and larger than the frame's blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "DisplayBlocks.h"
#include "FrameBuffer.h"

namespace quilvex_platform {
namespace {

TEST(DisplayBlocksTest, TheBlockIsTheWholePartOfTheScale)
{
	const std::pair<double, int32> cases[] = {
	    {1, 1},           {1.25, 1}, {1.5, 1}, {1.75, 1},   {1.9999, 2},
	    {239.0 / 120, 1}, {2, 2},    {2.5, 2}, {2.9999, 3}, {3, 3},
	    {0.5, 1},         {0, 1},    {-2, 1},  {NAN, 1},    {INFINITY, 1 << 16},
	};
	for (auto [scale, block] : cases) {
		SCOPED_TRACE(scale);
		EXPECT_EQ(BlockForScale(scale), block);
	}
}

TEST(DisplayBlocksTest, AWholeDeviceLengthIsTheLargestNotLonger)
{
	struct LengthCase
	{
		int32 logical;
		double scale;
		int32 whole;
	};
	const LengthCase cases[] = {
	    {641, 1.25, 640}, {640, 1.25, 640}, {371, 1.5, 370},
	    {370, 1.5, 370},  {641, 1.75, 640}, {641, 1.2, 640},
	    {641, 2, 641},    {641, 1, 641},    {3, 1.25, 4},
	    {1, 1.5, 2},      {641, 0, 641},    {641, NAN, 641},
	    {641, -1.5, 641}, {641, 1e9, 641},  {641, 1.0 + 1.0 / 120, 600},
	};
	for (const LengthCase& test : cases) {
		SCOPED_TRACE(testing::Message()
		             << test.logical << " at " << test.scale);
		EXPECT_EQ(WholeDeviceLength(test.logical, test.scale), test.whole);
	}
}

uint32 Pattern(int32 x, int32 y)
{
	return (static_cast<uint32>(y) * 2741 + static_cast<uint32>(x) * 13) &
	       0xffffff;
}

struct Case
{
	int32 block;
	int32 frameWidth;
	int32 frameHeight;
	// The target's size, the words between its rows' starts and where its
	// first row starts in words past an aligned start.
	int32 width;
	int32 height;
	int32 rowWords;
	int32 start;
};

TEST(DisplayBlocksTest, EachDevicePixelIsItsFramePixelsWord)
{
	const Case cases[] = {
	    {1, 50, 40, 50, 40, 50, 0},
	    {1, 50, 40, 70, 30, 71, 1},
	    {2, 50, 40, 100, 80, 100, 0},
	    {2, 50, 40, 99, 79, 101, 3},
	    {2, 50, 40, 120, 90, 120, 2},
	    {3, 34, 21, 101, 64, 103, 1},
	    {3, 10, 10, 40, 40, 40, 0},
	    // Large enough to stream, at every start and with odd rows.
	    {2, 700, 400, 1400, 800, 1400, 0},
	    {2, 700, 400, 1399, 799, 1401, 1},
	    {2, 700, 400, 1400, 800, 1403, 2},
	    {2, 701, 401, 1403, 801, 1405, 3},
	    {2, 300, 200, 1600, 900, 1600, 0},
	};
	const uint32 kUntouched = 0x12345678;
	for (const Case& test : cases) {
		SCOPED_TRACE(testing::Message()
		             << test.frameWidth << "x" << test.frameHeight << " by "
		             << test.block << " into " << test.width << "x"
		             << test.height << " rows of " << test.rowWords << " from "
		             << test.start);
		FrameBuffer frame(test.frameWidth, test.frameHeight);
		ASSERT_NE(frame.pixels, nullptr);
		for (int32 y = 0; y < frame.height; y++) {
			for (int32 x = 0; x < frame.width; x++)
				frame.Row(y)[x] = Pattern(x, y);
		}
		// Over-aligned, so that the start sets the rows' alignment.
		std::vector<uint32> memory(
		    static_cast<size_t>(test.rowWords) * test.height + 8, kUntouched);
		uint32* aligned = memory.data();
		while (reinterpret_cast<uintptr_t>(aligned) % 16 != 0)
			aligned++;
		uint32* target = aligned + test.start;
		WriteDeviceBlocks(frame, test.block, target, test.width, test.height,
		                  test.rowWords);
		int64 wrong = 0;
		for (int32 y = 0; y < test.height; y++) {
			for (int32 x = 0; x < test.rowWords; x++) {
				bool covered = x < test.width && x < frame.width * test.block &&
				               y < frame.height * test.block;
				uint32 expected =
				    covered
				        ? Pattern(x / test.block, y / test.block) | 0xff000000
				        : kUntouched;
				wrong += target[static_cast<size_t>(y) * test.rowWords + x] !=
				         expected;
			}
		}
		EXPECT_EQ(wrong, 0);
	}
}

TEST(DisplayBlocksTest, BeyondTheBlocksIsTheFillersWord)
{
	const Case cases[] = {
	    {1, 4, 3, 4, 3, 4, 0},  // nothing beyond the frame
	    {2, 4, 3, 9, 7, 11, 0}, // a device pixel beyond at the right and bottom
	    {2, 2, 2, 10, 8, 10, 0}, // a small frame in a larger window
	    {2, 4, 3, 5, 3, 6, 0},   // a frame larger than its window
	    {2, 0, 0, 6, 4, 7, 0},   // a frame without pixels
	};
	const uint32 kUntouched = 0x12345678;
	const uint32 kWhite = 0xffffffff;
	for (const Case& test : cases) {
		SCOPED_TRACE(testing::Message()
		             << test.frameWidth << "x" << test.frameHeight << " by "
		             << test.block << " into " << test.width << "x"
		             << test.height);
		FrameBuffer frame(test.frameWidth, test.frameHeight);
		std::vector<uint32> target(
		    static_cast<size_t>(test.rowWords) * test.height, kUntouched);
		FillBeyondBlocks(&frame, test.block, target.data(), test.width,
		                 test.height, test.rowWords, kWhite);
		int64 wrong = 0;
		for (int32 y = 0; y < test.height; y++) {
			for (int32 x = 0; x < test.rowWords; x++) {
				bool covered = frame.pixels != nullptr &&
				               x < frame.width * test.block &&
				               y < frame.height * test.block;
				uint32 expected =
				    x < test.width && !covered ? kWhite : kUntouched;
				wrong += target[static_cast<size_t>(y) * test.rowWords + x] !=
				         expected;
			}
		}
		EXPECT_EQ(wrong, 0);
	}
}

TEST(DisplayBlocksTest, WithoutAFrameAllIsTheFillersWord)
{
	std::vector<uint32> target(static_cast<size_t>(6) * 4, 0x12345678);
	FillBeyondBlocks(nullptr, 2, target.data(), 6, 4, 6, 0xffffffff);
	for (uint32 word : target)
		EXPECT_EQ(word, 0xffffffffu);
}

} // namespace
} // namespace quilvex_platform
