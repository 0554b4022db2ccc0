// The field offsets here are the ELF format's own, written out again from
// the format rather than shared with the code under test.
#include "TestElf.h"

#include <algorithm>

// Builds small ELF images in memory from a description of their tables. Bytes first sizes the file
// for its header and tables, then fills it with a marker byte, and last writes the headers over
// that through PutField. The extent of a segment or section does not enlarge the file, so a test
// can describe one that runs past the end.
void PutField(std::vector<uint8_t>& bytes, uint64_t offset, uint64_t value,
              int size)
{
	// The low byte goes first: 0x1234 in two bytes is stored as 34 12. Nothing checks the range,
	// so the field must already lie inside bytes.
	for (int i = 0; i < size; i++)
		bytes[offset + i] = uint8_t(value >> 8 * i);
}

std::vector<uint8_t> TestElf::Bytes() const
{
	const uint64_t ownHeaderSize = 64;
	const uint64_t programSize = 56;
	const uint64_t sectionSize = 64;
	uint64_t size = std::max(fileSize, ownHeaderSize);
	if (programTableOffset != 0) {
		// Two segments with their table at 64 need 64 + 2 * 56 = 176 bytes.
		size =
		    std::max(size, programTableOffset + segments.size() * programSize);
	}
	if (sectionTableOffset != 0) {
		size =
		    std::max(size, sectionTableOffset + sections.size() * sectionSize);
	}

	std::vector<uint8_t> bytes(size, 0x5A);
	std::fill(bytes.begin(), bytes.begin() + ownHeaderSize, 0);
	auto put = [&](uint64_t offset, uint64_t value, int fieldSize) {
		PutField(bytes, offset, value, fieldSize);
	};

	// 64-bit, little-endian, version 1.
	const uint8_t identification[] = {0x7F, 'E', 'L', 'F', 2, 1, 1};
	std::copy(std::begin(identification), std::end(identification),
	          bytes.begin());
	put(16, 2, 2);
	put(18, 62, 2);
	put(20, 1, 4);
	put(32, programTableOffset, 8);
	put(40, sectionTableOffset, 8);
	put(52, headerSize != 0 ? headerSize : ownHeaderSize, 2);
	put(54, programSize, 2);
	put(56, segments.size(), 2);
	put(58, sectionSize, 2);
	put(60, sections.size(), 2);
	put(62, 0, 2);

	for (size_t index = 0; index < segments.size(); index++) {
		const TestSegment& segment = segments[index];
		uint64_t entry = programTableOffset + index * programSize;
		// Clears the marker bytes, so that the fields not set below read as 0.
		std::fill(bytes.begin() + entry, bytes.begin() + entry + programSize,
		          0);
		put(entry, segment.type, 4);
		put(entry + 8, segment.offset, 8);
		put(entry + 32, segment.fileSize, 8);
		put(entry + 40, segment.fileSize, 8);
		put(entry + 48, segment.alignment, 8);
	}
	for (size_t index = 0; index < sections.size(); index++) {
		const TestSection& section = sections[index];
		uint64_t entry = sectionTableOffset + index * sectionSize;
		std::fill(bytes.begin() + entry, bytes.begin() + entry + sectionSize,
		          0);
		put(entry + 4, section.type, 4);
		put(entry + 24, section.offset, 8);
		put(entry + 32, section.size, 8);
	}
	return bytes;
}
