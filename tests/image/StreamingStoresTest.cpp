// The stores that write large bitmaps past the caches.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "StreamingStores.h"

namespace {

const uint8 kUntouched = 0xa5;
const size_t kGuard = 32;

std::vector<size_t> Lengths()
{
	std::vector<size_t> lengths;
	for (size_t length = 0; length <= 80; length++)
		lengths.push_back(length);
	lengths.push_back(5001);
	return lengths;
}

// Every start against the 16-byte blocks, every short length and a long
// one: the bytes are those of memcpy, and nothing around them changes.
TEST(StreamingStoresTest, CopiesAsMemcpyAtEveryAlignment)
{
	std::vector<uint8> source(5001 + 16);
	for (size_t i = 0; i < source.size(); i++)
		source[i] = static_cast<uint8>(i * 7 + 3);
	for (size_t start = 0; start < 16; start++) {
		for (size_t length : Lengths()) {
			SCOPED_TRACE(testing::Message() << start << " + " << length);
			std::vector<uint8> area(kGuard + 16 + length + kGuard, kUntouched);
			std::vector<uint8> expected = area;
			memcpy(expected.data() + kGuard + start, source.data() + start,
			       length);

			StreamBytes(area.data() + kGuard + start, source.data() + start,
			            length);
			FinishStreaming();

			EXPECT_EQ(area, expected);
		}
	}
}

TEST(StreamingStoresTest, FillsAsMemsetAtEveryAlignment)
{
	for (size_t start = 0; start < 16; start++) {
		for (size_t length : Lengths()) {
			SCOPED_TRACE(testing::Message() << start << " + " << length);
			std::vector<uint8> area(kGuard + 16 + length + kGuard, kUntouched);
			std::vector<uint8> expected = area;
			memset(expected.data() + kGuard + start, 0x7f, length);

			StreamFill(area.data() + kGuard + start, 0x7f, length);
			FinishStreaming();

			EXPECT_EQ(area, expected);
		}
	}
}

// The decoder's table has layouts on both sides of the line.
TEST(StreamingStoresTest, StreamsFromSixteenMebibytes)
{
	EXPECT_FALSE(StreamsBitmapOf(1920 * 1080 * 4));
	EXPECT_FALSE(StreamsBitmapOf((size_t(16) << 20) - 1));
	EXPECT_TRUE(StreamsBitmapOf(size_t(16) << 20));
	EXPECT_TRUE(StreamsBitmapOf(2101 * 2000 * 4));
	EXPECT_TRUE(StreamsBitmapOf(3840 * 2160 * 4));
}

} // namespace
