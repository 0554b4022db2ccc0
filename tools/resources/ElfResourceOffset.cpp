// The ELF end is the furthest of the ELF header, the two header tables, the
// file bytes of every segment but PT_NULL ones and of every section but
// SHT_NULL and SHT_NOBITS ones.
#include "ElfResourceOffset.h"

#include <algorithm>
#include <string>

#include "ByteView.h"

namespace {

// Finds where a resource block belongs in an ELF image: at the end of everything the headers
// account for, rounded up to 8. The checks go from the magic through the identification and header
// to the two tables, and each one makes the reads after it possible, since ByteView aborts on a
// read outside the file. Along the way a running maximum collects the end of each part that
// occupies file bytes. The first check that fails ends the search with a status and a message that
// carries the offending numbers.
const uint8_t kElfMagic[] = {0x7F, 'E', 'L', 'F'};
const uint64_t kIdentificationSize = 16;
const uint64_t kClassIndex = 4;
const uint64_t kDataIndex = 5;
const uint64_t kVersionIndex = 6;
const uint8_t kClass64 = 2;
const uint8_t kDataLittleEndian = 1;
const uint8_t kCurrentVersion = 1;
// Header sizes from 64 to 96 are accepted, both ends included, so a header of 90 bytes passes and
// one of 52 or 97 does not.
const uint64_t kSmallestHeaderSize = 64;
const uint64_t kLargestHeaderSize = 96;

// Where the fields that matter sit in the ELF header, a program header and
// a section header.
const uint64_t kProgramTableOffsetField = 32;
const uint64_t kSectionTableOffsetField = 40;
const uint64_t kHeaderSizeField = 52;
const uint64_t kProgramEntrySizeField = 54;
const uint64_t kProgramCountField = 56;
const uint64_t kSectionEntrySizeField = 58;
const uint64_t kSectionCountField = 60;

// The smallest entry size accepted for the program table; the fields read below end at byte 40,
// well inside it.
const uint64_t kProgramHeaderSize = 56;
const uint64_t kSegmentOffsetField = 8;
const uint64_t kSegmentFileSizeField = 32;

const uint64_t kSectionHeaderSize = 64;
const uint64_t kSectionTypeField = 4;
const uint64_t kSectionOffsetField = 24;
const uint64_t kSectionSizeField = 32;

const uint32_t kSegmentNull = 0;
const uint32_t kSectionNull = 0;
const uint32_t kSectionNoBits = 8;

// Fixed for every file: the segments' own alignment is not read, so an end of 1001 gives 1008 even
// with a segment aligned to 0x200000.
const uint64_t kAlignment = 8;

ResourceResult BadElf(const std::string& message)
{
	return {ResourceStatus::kBadElf, message};
}

std::string FileEnd(const ByteView& file)
{
	return "the end of the file (" + std::to_string(file.Size()) + " bytes)";
}

// Checks a header table; an offset of 0 means the file has none.
ResourceResult CheckTable(const ByteView& file, const char* what,
                          uint64_t offset, uint64_t count, uint64_t entrySize,
                          uint64_t smallestEntrySize)
{
	std::string table = std::string("the ") + what + " header table";
	// The entry size matters only when there are entries; an empty table may give any size, even
	// 0.
	if (count > 0 && entrySize < smallestEntrySize) {
		return BadElf(table + " has entries of " + std::to_string(entrySize) +
		              " bytes, fewer than the " +
		              std::to_string(smallestEntrySize) + " of one header");
	}
	// Count and entry size both come from 16-bit fields, so their product is at most 65535 * 65535
	// and cannot overflow 64 bits.
	if (!file.Contains(offset, count * entrySize)) {
		return BadElf(table + " (offset " + std::to_string(offset) + ", " +
		              std::to_string(count) + " entries of " +
		              std::to_string(entrySize) + " bytes) runs past " +
		              FileEnd(file));
	}
	return {};
}

// Passing this check also means that offset + size cannot wrap, which the callers rely on when
// they add the two.
ResourceResult CheckExtent(const ByteView& file, const char* what,
                           uint64_t index, uint64_t offset, uint64_t size)
{
	if (file.Contains(offset, size))
		return {};
	return BadElf(std::string(what) + " " + std::to_string(index) +
	              " (offset " + std::to_string(offset) + ", " +
	              std::to_string(size) + " bytes) runs past " + FileEnd(file));
}

uint64_t RoundUp(uint64_t value, uint64_t alignment)
{
	// The division drops the remainder: 557 becomes 564 / 8 * 8 = 560, while 304 is already a
	// multiple of 8 and stays.
	return (value + alignment - 1) / alignment * alignment;
}

} // namespace

ResourceResult FindResourcesOffset(std::span<const uint8_t> bytes,
                                   ElfLayout* layout)
{
	// The length is tested first, because std::equal reads four bytes from the input whatever its
	// size; empty input is thus reported as not ELF.
	if (bytes.size() < sizeof(kElfMagic) ||
	    !std::equal(std::begin(kElfMagic), std::end(kElfMagic), bytes.begin()))
		return {ResourceStatus::kNotElf, "not an ELF file: no ELF magic"};
	// The class, encoding and version bytes are indexed straight from the span, so the
	// identification must be complete before them.
	if (bytes.size() < kIdentificationSize) {
		return BadElf("the ELF identification is cut short: " +
		              std::to_string(bytes.size()) + " of 16 bytes");
	}

	// The block goes into the program's own executables only, all of them
	// 64-bit little-endian files (x86-64 and arm64 alike); the machine
	// does not matter to where the block goes.
	uint8_t elfClass = bytes[kClassIndex];
	if (elfClass != kClass64) {
		return BadElf("ELF class " + std::to_string(elfClass) +
		              " is not 2: only 64-bit files carry the block");
	}
	uint8_t data = bytes[kDataIndex];
	if (data != kDataLittleEndian) {
		return BadElf("ELF data encoding " + std::to_string(data) +
		              " is not 1: only little-endian files carry the block");
	}
	if (bytes[kVersionIndex] != kCurrentVersion) {
		return BadElf("ELF version " + std::to_string(bytes[kVersionIndex]) +
		              " is not 1");
	}

	ByteView file(bytes);
	// From here on the fixed header fields, the last of which ends at byte 62, can be read without
	// ByteView aborting.
	if (!file.Contains(0, kSmallestHeaderSize)) {
		return BadElf(
		    "the ELF header is cut short: " + std::to_string(file.Size()) +
		    " of " + std::to_string(kSmallestHeaderSize) + " bytes");
	}

	uint64_t headerSize = file.Read16(kHeaderSizeField);
	if (headerSize < kSmallestHeaderSize || headerSize > kLargestHeaderSize) {
		return BadElf("the ELF header size " + std::to_string(headerSize) +
		              " is outside " + std::to_string(kSmallestHeaderSize) +
		              " to " + std::to_string(kLargestHeaderSize));
	}
	if (!file.Contains(0, headerSize)) {
		return BadElf("the ELF header (" + std::to_string(headerSize) +
		              " bytes) runs past " + FileEnd(file));
	}
	// Each later candidate is checked against the file before it can raise this value, so the end
	// never exceeds the file's size.
	uint64_t end = headerSize;

	uint64_t programTable = file.Read64(kProgramTableOffsetField);
	// With an offset of 0 the table's count and entry size are not looked at.
	if (programTable != 0) {
		uint64_t count = file.Read16(kProgramCountField);
		uint64_t entrySize = file.Read16(kProgramEntrySizeField);
		ResourceResult result = CheckTable(file, "program", programTable, count,
		                                   entrySize, kProgramHeaderSize);
		if (!result.IsOk())
			return result;
		end = std::max(end, programTable + count * entrySize);

		for (uint64_t index = 0; index < count; index++) {
			// Steps by the file's own entry size, which may be larger than one header; CheckTable
			// has made sure that every entry lies in the file.
			uint64_t entry = programTable + index * entrySize;
			// The type is the first field of a program header. Null entries are skipped before the
			// extent check, so a meaningless offset in one does not get the file refused.
			if (file.Read32(entry) == kSegmentNull)
				continue;
			uint64_t offset = file.Read64(entry + kSegmentOffsetField);
			// This is the size in the file, not in memory, so zero-filled memory after the
			// segment's data does not move the end.
			uint64_t size = file.Read64(entry + kSegmentFileSizeField);
			result = CheckExtent(file, "segment", index, offset, size);
			if (!result.IsOk())
				return result;
			end = std::max(end, offset + size);
		}
	}

	uint64_t sectionTable = file.Read64(kSectionTableOffsetField);
	if (sectionTable != 0) {
		uint64_t count = file.Read16(kSectionCountField);
		uint64_t entrySize = file.Read16(kSectionEntrySizeField);
		ResourceResult result = CheckTable(file, "section", sectionTable, count,
		                                   entrySize, kSectionHeaderSize);
		if (!result.IsOk())
			return result;
		// The table itself often ends the file: at offset 365 with three entries of 64 bytes it
		// ends at 557.
		end = std::max(end, sectionTable + count * entrySize);

		for (uint64_t index = 0; index < count; index++) {
			uint64_t entry = sectionTable + index * entrySize;
			uint32_t type = file.Read32(entry + kSectionTypeField);
			// A no-bits section has a size but no bytes in the file, so counting one at 364 with
			// size 5000 would put the end far too late.
			if (type == kSectionNull || type == kSectionNoBits)
				continue;
			uint64_t offset = file.Read64(entry + kSectionOffsetField);
			uint64_t size = file.Read64(entry + kSectionSizeField);
			result = CheckExtent(file, "section", index, offset, size);
			if (!result.IsOk())
				return result;
			end = std::max(end, offset + size);
		}
	}

	// The layout is written only on success; after a refusal the caller's values are as they were.
	layout->elfEnd = end;
	// The rounded offset may lie up to 7 bytes past the end of the file, as when a file of 557
	// bytes gives 560.
	layout->resourcesOffset = RoundUp(end, kAlignment);
	return {};
}
