// The ELF end is the furthest of the ELF header, the two header tables, the
// file bytes of every segment but PT_NULL ones and of every section but
// SHT_NULL and SHT_NOBITS ones.
#include "ElfResourceOffset.h"

#include <algorithm>
#include <string>

#include "ByteView.h"

namespace {

const uint8_t kElfMagic[] = {0x7F, 'E', 'L', 'F'};
const uint64_t kIdentificationSize = 16;
const uint64_t kClassIndex = 4;
const uint64_t kDataIndex = 5;
const uint64_t kVersionIndex = 6;
const uint8_t kClass32 = 1;
const uint8_t kClass64 = 2;
const uint8_t kDataLittleEndian = 1;
const uint8_t kDataBigEndian = 2;
const uint8_t kCurrentVersion = 1;
const uint64_t kLargestHeaderSize = 96;

const uint32_t kSegmentNull = 0;
const uint32_t kSectionNull = 0;
const uint32_t kSectionNoBits = 8;

const uint64_t kAlignment64 = 8;
const uint64_t kSmallestAlignment32 = 32;

// Where the fields that matter sit in each class of ELF file.
struct ElfFields
{
	uint64_t headerSize;
	uint64_t programTableOffset;
	uint64_t sectionTableOffset;
	uint64_t headerSizeField;
	uint64_t programEntrySize;
	uint64_t programCount;
	uint64_t sectionEntrySize;
	uint64_t sectionCount;

	uint64_t programHeaderSize;
	uint64_t segmentOffset;
	uint64_t segmentFileSize;
	uint64_t segmentAlignment;

	uint64_t sectionHeaderSize;
	uint64_t sectionType;
	uint64_t sectionOffset;
	uint64_t sectionSize;
};

const ElfFields kFields32 = {52, 28, 32, 40, 42, 44, 46, 48,
                             32, 4,  16, 28, 40, 4,  16, 20};
const ElfFields kFields64 = {64, 32, 40, 52, 54, 56, 58, 60,
                             56, 8,  32, 48, 64, 4,  24, 32};

ResourceResult BadElf(const std::string& message)
{
	return {ResourceStatus::kBadElf, message};
}

std::string FileEnd(const ByteView& file)
{
	return "the end of the file (" + std::to_string(file.Size()) + " bytes)";
}

// Reads a field that is 32 bits wide in 32-bit files and 64 in 64-bit ones.
uint64_t ReadAddress(const ByteView& file, bool is64Bit, uint64_t offset)
{
	return is64Bit ? file.Read64(offset) : file.Read32(offset);
}

// Checks a header table; an offset of 0 means the file has none.
ResourceResult CheckTable(const ByteView& file, const char* what,
                          uint64_t offset, uint64_t count, uint64_t entrySize,
                          uint64_t smallestEntrySize)
{
	std::string table = std::string("the ") + what + " header table";
	if (count > 0 && entrySize < smallestEntrySize) {
		return BadElf(table + " has entries of " + std::to_string(entrySize) +
		              " bytes, fewer than the " +
		              std::to_string(smallestEntrySize) + " of one header");
	}
	if (!file.Contains(offset, count * entrySize)) {
		return BadElf(table + " (offset " + std::to_string(offset) + ", " +
		              std::to_string(count) + " entries of " +
		              std::to_string(entrySize) + " bytes) runs past " +
		              FileEnd(file));
	}
	return {};
}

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
	return (value + alignment - 1) / alignment * alignment;
}

} // namespace

ResourceResult FindResourcesOffset(std::span<const uint8_t> bytes,
                                   ElfLayout* layout)
{
	if (bytes.size() < sizeof(kElfMagic) ||
	    !std::equal(std::begin(kElfMagic), std::end(kElfMagic), bytes.begin()))
		return {ResourceStatus::kNotElf, "not an ELF file: no ELF magic"};
	if (bytes.size() < kIdentificationSize) {
		return BadElf("the ELF identification is cut short: " +
		              std::to_string(bytes.size()) + " of 16 bytes");
	}

	uint8_t elfClass = bytes[kClassIndex];
	if (elfClass != kClass32 && elfClass != kClass64) {
		return BadElf("ELF class " + std::to_string(elfClass) +
		              " is neither 1 (32-bit) nor 2 (64-bit)");
	}
	uint8_t data = bytes[kDataIndex];
	if (data != kDataLittleEndian && data != kDataBigEndian) {
		return BadElf("ELF data encoding " + std::to_string(data) +
		              " is neither 1 (little-endian) nor 2 (big-endian)");
	}
	if (bytes[kVersionIndex] != kCurrentVersion) {
		return BadElf("ELF version " + std::to_string(bytes[kVersionIndex]) +
		              " is not 1");
	}

	bool is64Bit = elfClass == kClass64;
	const ElfFields& fields = is64Bit ? kFields64 : kFields32;
	ByteView file(bytes, data == kDataLittleEndian);
	if (!file.Contains(0, fields.headerSize)) {
		return BadElf(
		    "the ELF header is cut short: " + std::to_string(file.Size()) +
		    " of " + std::to_string(fields.headerSize) + " bytes");
	}

	uint64_t headerSize = file.Read16(fields.headerSizeField);
	if (headerSize < fields.headerSize || headerSize > kLargestHeaderSize) {
		return BadElf("the ELF header size " + std::to_string(headerSize) +
		              " is outside " + std::to_string(fields.headerSize) +
		              " to " + std::to_string(kLargestHeaderSize));
	}
	if (!file.Contains(0, headerSize)) {
		return BadElf("the ELF header (" + std::to_string(headerSize) +
		              " bytes) runs past " + FileEnd(file));
	}
	uint64_t end = headerSize;
	uint64_t largestAlignment = 0;

	uint64_t programTable =
	    ReadAddress(file, is64Bit, fields.programTableOffset);
	if (programTable != 0) {
		uint64_t count = file.Read16(fields.programCount);
		uint64_t entrySize = file.Read16(fields.programEntrySize);
		ResourceResult result = CheckTable(file, "program", programTable, count,
		                                   entrySize, fields.programHeaderSize);
		if (!result.IsOk())
			return result;
		end = std::max(end, programTable + count * entrySize);

		for (uint64_t index = 0; index < count; index++) {
			uint64_t entry = programTable + index * entrySize;
			if (file.Read32(entry) == kSegmentNull)
				continue;
			uint64_t offset =
			    ReadAddress(file, is64Bit, entry + fields.segmentOffset);
			uint64_t size =
			    ReadAddress(file, is64Bit, entry + fields.segmentFileSize);
			result = CheckExtent(file, "segment", index, offset, size);
			if (!result.IsOk())
				return result;
			end = std::max(end, offset + size);
			largestAlignment = std::max(
			    largestAlignment,
			    ReadAddress(file, is64Bit, entry + fields.segmentAlignment));
		}
	}

	uint64_t sectionTable =
	    ReadAddress(file, is64Bit, fields.sectionTableOffset);
	if (sectionTable != 0) {
		uint64_t count = file.Read16(fields.sectionCount);
		uint64_t entrySize = file.Read16(fields.sectionEntrySize);
		ResourceResult result = CheckTable(file, "section", sectionTable, count,
		                                   entrySize, fields.sectionHeaderSize);
		if (!result.IsOk())
			return result;
		end = std::max(end, sectionTable + count * entrySize);

		for (uint64_t index = 0; index < count; index++) {
			uint64_t entry = sectionTable + index * entrySize;
			uint32_t type = file.Read32(entry + fields.sectionType);
			if (type == kSectionNull || type == kSectionNoBits)
				continue;
			uint64_t offset =
			    ReadAddress(file, is64Bit, entry + fields.sectionOffset);
			uint64_t size =
			    ReadAddress(file, is64Bit, entry + fields.sectionSize);
			result = CheckExtent(file, "section", index, offset, size);
			if (!result.IsOk())
				return result;
			end = std::max(end, offset + size);
		}
	}

	uint64_t alignment = is64Bit
	                         ? kAlignment64
	                         : std::max(kSmallestAlignment32, largestAlignment);
	layout->is64Bit = is64Bit;
	layout->littleEndian = file.IsLittleEndian();
	layout->elfEnd = end;
	layout->resourcesOffset = RoundUp(end, alignment);
	return {};
}
