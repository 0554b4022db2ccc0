// Each statement below is one row of the worked table; the filler is the
// format's three-word pattern, by word position in the block.
#include "WorkedBlock.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// Writes out an expected resource block by hand and compares blocks byte by byte. BlockBytes only
// appends, so the order of calls in WorkedBlock is the layout, and the size reached so far picks
// the next filler word.
const char kExecutableType[] = "application/x-vnd.Be-elfexecutable";

class BlockBytes
{
public:
	void Bytes(std::initializer_list<uint8_t> bytes)
	{
		fBytes.insert(fBytes.end(), bytes);
	}

	void String(const char* text)
	{
		fBytes.insert(fBytes.end(), text, text + strlen(text) + 1);
	}

	void Repeat(uint8_t byte, size_t count)
	{
		fBytes.insert(fBytes.end(), count, byte);
	}

	void FillerUpTo(size_t end)
	{
		const uint32_t kPattern[] = {0xFFFFFFFF, 0x000003E9, 0x00000000};
		while (fBytes.size() < end) {
			// The word depends on its position: at 0x58, 88 / 4 % 3 is 1, so filler starts with
			// 0x000003E9. Whole words are added, so both the current size and end must be
			// multiples of 4.
			uint32_t word = kPattern[fBytes.size() / 4 % 3];
			Bytes({uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 16),
			       uint8_t(word >> 24)});
		}
	}

	std::vector<uint8_t> Take() { return std::move(fBytes); }

private:
	std::vector<uint8_t> fBytes;
};

} // namespace

Resource ExecutableTypeResource()
{
	return {'MIMS', 1, "BEOS:TYPE",
	        std::vector<uint8_t>(kExecutableType,
	                             kExecutableType + sizeof(kExecutableType))};
}

std::vector<uint8_t> WorkedBlock()
{
	BlockBytes block;
	block.Bytes({0x00, 0x10, 0x4F, 0x44, 0x01, 0x00, 0x00, 0x00, 0x44, 0x00,
	             0x00, 0x00, 0x44, 0x06, 0x00, 0x00});
	block.Repeat(0, 52);
	block.Bytes({0x44, 0x00, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0xE9, 0x03,
	             0x00, 0x00});
	block.Bytes({0x44, 0x06, 0x00, 0x00, 0x68, 0x01, 0x00, 0x00});
	block.FillerUpTo(0xBC);
	// The info table starts at 0x7CF, where the data ends (0x7AC + 0x23), and takes 0x28 bytes: 4
	// for the type, 10 for the entry header, 10 for the name, 8 for the separator and 8 for the
	// end.
	block.Bytes({0xCF, 0x07, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00, 0xE9, 0x03,
	             0x00, 0x00});
	block.Bytes({0xAC, 0x07, 0x00, 0x00, 0x23, 0x00, 0x00, 0x00, 0x00, 0x00,
	             0x00, 0x00});
	block.FillerUpTo(0x7AC);
	block.String(kExecutableType);
	block.Bytes({0x53, 0x4D, 0x49, 0x4D});
	block.Bytes({0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x0A, 0x00});
	block.String("BEOS:TYPE");
	block.Repeat(0xFF, 8);
	// The checksum 0x07F10AE4, low byte first, covers the 32 bytes from the type through the
	// separator.
	block.Bytes({0xE4, 0x0A, 0xF1, 0x07});
	block.Bytes({0x00, 0x00, 0x00, 0x00});
	return block.Take();
}

std::string DifferenceBetween(std::span<const uint8_t> actual,
                              std::span<const uint8_t> expected)
{
	char text[128];
	size_t common = std::min(actual.size(), expected.size());
	// The common part is compared first, so sizes are reported only when one block is the
	// beginning of the other.
	for (size_t offset = 0; offset < common; offset++) {
		if (actual[offset] != expected[offset]) {
			snprintf(text, sizeof(text),
			         "byte 0x%zX is 0x%02X where 0x%02X is expected", offset,
			         actual[offset], expected[offset]);
			return text;
		}
	}
	if (actual.size() != expected.size()) {
		snprintf(text, sizeof(text), "%zu bytes where %zu are expected",
		         actual.size(), expected.size());
		return text;
	}
	return "";
}
