// The info table's checksum: big-endian words in any file, a short tail as
// the low bytes of one more word, and wrapping at 2^32.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "InfoTableChecksum.h"

namespace {

struct ChecksumCase
{
	std::vector<uint8_t> bytes;
	uint32_t checksum;
};

TEST(InfoTableChecksumTest, SumsBigEndianWords)
{
	const ChecksumCase kCases[] = {
	    {{}, 0},
	    {{0x01, 0x02, 0x03, 0x04}, 0x01020304},
	    {{0x01, 0x02, 0x03, 0x04, 0x05}, 0x01020309},
	    {{0x01, 0x02, 0x03, 0x04, 0x05, 0x06}, 0x01020304 + 0x0506},
	    {{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07}, 0x01020304 + 0x050607},
	    {{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x02}, 1},
	    // The worked block's table: 'MIMS', id 1, index 1, "BEOS:TYPE" and
	    // the separator.
	    {{0x53, 0x4D, 0x49, 0x4D, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00,
	      0x00, 0x0A, 0x00, 'B',  'E',  'O',  'S',  ':',  'T',  'Y',  'P',
	      'E',  0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
	     0x07F10AE4},
	};
	for (const ChecksumCase& testCase : kCases) {
		EXPECT_EQ(InfoTableChecksum(testCase.bytes), testCase.checksum)
		    << testCase.bytes.size() << " bytes";
	}
}

} // namespace
