// A frame written into a buffer of device pixels in blocks: every pixel an
// equal square, whole blocks only, white wherever the frame does not reach,
// the buffer's row padding untouched.
#include <gtest/gtest.h>

#include <vector>

#include "FrameBlocks.h"
#include "FrameBuffer.h"

namespace quilvex_platform {
namespace {

const uint32 kWhite = 0xffffffff;
const uint32 kPadding = 0x12345678;

uint32 Pattern(int32 x, int32 y)
{
	return 0xff000000 | static_cast<uint32>(y) << 8 | static_cast<uint32>(x);
}

struct Case
{
	int32 frameWidth;
	int32 frameHeight;
	int32 block;
	int32 width;
	int32 height;
};

TEST(FrameBlocksTest, EachPixelIsAnEqualBlockAndTheRestWhite)
{
	const Case cases[] = {
	    {4, 3, 1, 4, 3},  // the frame as it is
	    {4, 3, 2, 8, 6},  // doubled, to the edge
	    {4, 3, 3, 12, 9}, // tripled
	    {4, 3, 2, 9, 7},  // a device pixel left over at the right and bottom
	    {4, 3, 2, 5, 3},  // a block that the buffer cannot hold is left out
	    {2, 2, 2, 10, 8}, // a small frame in a larger window
	    {0, 0, 2, 6, 4},  // an empty frame
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(testing::Message()
		             << test.frameWidth << "x" << test.frameHeight << " by "
		             << test.block << " into " << test.width << "x"
		             << test.height);
		FrameBuffer frame(test.frameWidth, test.frameHeight);
		for (int32 y = 0; y < frame.height; y++) {
			for (int32 x = 0; x < frame.width; x++)
				frame.Row(y)[x] = Pattern(x, y);
		}
		const int32 rowWords = test.width + 3;
		std::vector<uint32> target(size_t(rowWords) * test.height, kPadding);
		WriteFrameBlocks(&frame, test.block, target.data(), test.width,
		                 test.height, rowWords, kWhite);
		int32 columns = std::min(frame.width, test.width / test.block);
		int32 rows = std::min(frame.height, test.height / test.block);
		for (int32 y = 0; y < test.height; y++) {
			for (int32 x = 0; x < rowWords; x++) {
				uint32 expected = kPadding;
				if (x < test.width) {
					bool inside =
					    x < columns * test.block && y < rows * test.block;
					expected = inside ? Pattern(x / test.block, y / test.block)
					                  : kWhite;
				}
				ASSERT_EQ(target[size_t(y) * rowWords + x], expected)
				    << "at " << x << "," << y;
			}
		}
	}
}

TEST(FrameBlocksTest, WithoutAFrameTheBufferIsWhite)
{
	std::vector<uint32> target(size_t(6) * 4, kPadding);
	WriteFrameBlocks(nullptr, 2, target.data(), 6, 4, 6, kWhite);
	for (uint32 word : target)
		EXPECT_EQ(word, kWhite);
}

} // namespace
} // namespace quilvex_platform
