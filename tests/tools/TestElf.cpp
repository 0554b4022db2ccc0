// The field offsets here are the ELF format's own, written out again from
// the format rather than shared with the code under test.
#include "TestElf.h"

#include <algorithm>

void PutField(std::vector<uint8_t>& bytes, uint64_t offset, uint64_t value,
              int size, bool littleEndian)
{
	for (int i = 0; i < size; i++) {
		int shift = 8 * (littleEndian ? i : size - 1 - i);
		bytes[offset + i] = uint8_t(value >> shift);
	}
}

std::vector<uint8_t> TestElf::Bytes() const
{
	uint64_t ownHeaderSize = is64Bit ? 64 : 52;
	uint64_t programSize = is64Bit ? 56 : 32;
	uint64_t sectionSize = is64Bit ? 64 : 40;
	uint64_t size = std::max(fileSize, ownHeaderSize);
	if (programTableOffset != 0) {
		size =
		    std::max(size, programTableOffset + segments.size() * programSize);
	}
	if (sectionTableOffset != 0) {
		size =
		    std::max(size, sectionTableOffset + sections.size() * sectionSize);
	}

	std::vector<uint8_t> bytes(size, 0x5A);
	std::fill(bytes.begin(), bytes.begin() + ownHeaderSize, 0);
	int word = is64Bit ? 8 : 4;
	auto put = [&](uint64_t offset, uint64_t value, int fieldSize) {
		PutField(bytes, offset, value, fieldSize, littleEndian);
	};

	const uint8_t identification[] = {0x7F,
	                                  'E',
	                                  'L',
	                                  'F',
	                                  uint8_t(is64Bit ? 2 : 1),
	                                  uint8_t(littleEndian ? 1 : 2),
	                                  1};
	std::copy(std::begin(identification), std::end(identification),
	          bytes.begin());
	put(16, 2, 2);
	put(18, is64Bit ? 62 : 3, 2);
	put(20, 1, 4);
	uint64_t fields = is64Bit ? 32 : 28;
	put(fields, programTableOffset, word);
	put(fields + word, sectionTableOffset, word);
	fields += 2 * word + 4;
	put(fields, headerSize != 0 ? headerSize : ownHeaderSize, 2);
	put(fields + 2, programSize, 2);
	put(fields + 4, segments.size(), 2);
	put(fields + 6, sectionSize, 2);
	put(fields + 8, sections.size(), 2);
	put(fields + 10, 0, 2);

	for (size_t index = 0; index < segments.size(); index++) {
		const TestSegment& segment = segments[index];
		uint64_t entry = programTableOffset + index * programSize;
		std::fill(bytes.begin() + entry, bytes.begin() + entry + programSize,
		          0);
		put(entry, segment.type, 4);
		if (is64Bit) {
			put(entry + 8, segment.offset, 8);
			put(entry + 32, segment.fileSize, 8);
			put(entry + 40, segment.fileSize, 8);
			put(entry + 48, segment.alignment, 8);
		} else {
			put(entry + 4, segment.offset, 4);
			put(entry + 16, segment.fileSize, 4);
			put(entry + 20, segment.fileSize, 4);
			put(entry + 28, segment.alignment, 4);
		}
	}
	for (size_t index = 0; index < sections.size(); index++) {
		const TestSection& section = sections[index];
		uint64_t entry = sectionTableOffset + index * sectionSize;
		std::fill(bytes.begin() + entry, bytes.begin() + entry + sectionSize,
		          0);
		put(entry + 4, section.type, 4);
		put(entry + (is64Bit ? 24 : 16), section.offset, word);
		put(entry + (is64Bit ? 32 : 20), section.size, word);
	}
	return bytes;
}
