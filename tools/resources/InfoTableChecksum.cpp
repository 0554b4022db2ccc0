// The checksum reads the table as big-endian words even in a little-endian
// file, so it is computed here byte by byte rather than through ByteView.
#include "InfoTableChecksum.h"

uint32_t InfoTableChecksum(std::span<const uint8_t> bytes)
{
	uint32_t sum = 0;
	uint32_t word = 0;
	for (size_t index = 0; index < bytes.size(); index++) {
		word = word << 8 | bytes[index];
		if (index % 4 == 3) {
			sum += word;
			word = 0;
		}
	}
	return sum + word;
}
