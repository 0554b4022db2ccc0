// Hand-made 64-bit little-endian ELF files for the resource block's tests:
// an ELF header, a program header table and a section header table, each
// where the test puts it, in a file of the size that the test gives.
#ifndef TEST_ELF_H
#define TEST_ELF_H

#include <cstdint>
#include <vector>

inline constexpr uint32_t kTestSegmentNull = 0;
inline constexpr uint32_t kTestSegmentLoad = 1;
inline constexpr uint32_t kTestSectionNull = 0;
inline constexpr uint32_t kTestSectionProgramBits = 1;
inline constexpr uint32_t kTestSectionNoBits = 8;

struct TestSegment
{
	uint32_t type;
	uint64_t offset;
	uint64_t fileSize;
	uint64_t alignment;
};

struct TestSection
{
	uint32_t type;
	uint64_t offset;
	uint64_t size;
};

struct TestElf
{
	// 0 stands for the header's own size, 64.
	uint64_t headerSize = 0;
	// 0 means the file has no such table.
	uint64_t programTableOffset = 0;
	std::vector<TestSegment> segments = {};
	uint64_t sectionTableOffset = 0;
	std::vector<TestSection> sections = {};
	// The file holds at least its header and tables; the bytes that no
	// header covers hold 0x5A, so that a write over them shows.
	uint64_t fileSize = 0;

	std::vector<uint8_t> Bytes() const;
};

// Stores a little-endian field, for tests that spoil a file.
void PutField(std::vector<uint8_t>& bytes, uint64_t offset, uint64_t value,
              int size);

#endif // TEST_ELF_H
