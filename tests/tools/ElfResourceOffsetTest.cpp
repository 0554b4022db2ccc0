// Where the block starts in hand-made 64-bit little-endian ELF files, and
// the malformed or other files that are refused with a reason.
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ElfResourceOffset.h"
#include "TestElf.h"

namespace {

struct OffsetCase
{
	const char* name;
	TestElf elf;
	uint64_t elfEnd;
	uint64_t resourcesOffset;
};

// Names the case in a failure, rather than dumping its bytes.
void PrintTo(const OffsetCase& testCase, std::ostream* stream)
{
	*stream << testCase.name;
}

const OffsetCase kOffsetCases[] = {
    {"HeaderOnly64", {.fileSize = 64}, 64, 64},
    {"LongerHeader64", {.headerSize = 90, .fileSize = 90}, 90, 96},
    // The usual layout: the section header table after the sections.
    {"SectionTableLast64",
     {.sectionTableOffset = 365,
      .sections = {{kTestSectionNull, 0, 0},
                   {kTestSectionProgramBits, 64, 300},
                   {kTestSectionNoBits, 364, 5000}}},
     557,
     560},
    // The last section lies after the section header table.
    {"SectionAfterTable64",
     {.sectionTableOffset = 64,
      .sections = {{kTestSectionNull, 0, 0},
                   {kTestSectionProgramBits, 256, 20},
                   {kTestSectionProgramBits, 300, 77}},
      .fileSize = 377},
     377,
     384},
    // A segment covers bytes after every section and both tables.
    {"SegmentPastTheSections64",
     {.programTableOffset = 64,
      .segments = {{kTestSegmentLoad, 0, 1001, 0x1000}},
      .sectionTableOffset = 120,
      .sections = {{kTestSectionNull, 0, 0},
                   {kTestSectionProgramBits, 300, 50}},
      .fileSize = 1001},
     1001,
     1008},
    // Null segments and sections, and bytes that no file holds, do not count,
    // even where their offsets lie past the end of the file.
    {"NullAndNoBitsIgnored64",
     {.programTableOffset = 64,
      .segments = {{kTestSegmentNull, 1 << 20, 1 << 20, 8},
                   {kTestSegmentLoad, 0, 100, 8}},
      .sectionTableOffset = 176,
      .sections = {{kTestSectionNull, 1 << 20, 1 << 20},
                   {kTestSectionNoBits, 1 << 20, 1 << 20}}},
     304,
     304},
    // A 64-bit file rounds to 8 whatever its segments' alignment.
    {"AlignmentIgnored64",
     {.programTableOffset = 64,
      .segments = {{kTestSegmentLoad, 0, 1001, 0x200000}},
      .fileSize = 1001},
     1001,
     1008},
};

class ElfResourceOffsetTest : public testing::TestWithParam<OffsetCase>
{
};

TEST_P(ElfResourceOffsetTest, FindsTheEndAndRoundsItUp)
{
	std::vector<uint8_t> bytes = GetParam().elf.Bytes();
	ElfLayout layout;
	ResourceResult result = FindResourcesOffset(bytes, &layout);
	ASSERT_TRUE(result.IsOk()) << result.message;
	EXPECT_EQ(layout.elfEnd, GetParam().elfEnd);
	EXPECT_EQ(layout.resourcesOffset, GetParam().resourcesOffset);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ElfResourceOffsetTest,
                         testing::ValuesIn(kOffsetCases),
                         [](const testing::TestParamInfo<OffsetCase>& info) {
	                         return std::string(info.param.name);
                         });

// A valid file with both tables, and the file's end at the end of the
// section header table, as a linker leaves it.
TestElf Sample()
{
	TestElf elf = {.programTableOffset = 64,
	               .segments = {{kTestSegmentLoad, 0, 400, 0x1000},
	                            {kTestSegmentLoad, 400, 100, 0x1000}},
	               .sectionTableOffset = 512,
	               .sections = {{kTestSectionNull, 0, 0},
	                            {kTestSectionProgramBits, 200, 100},
	                            {kTestSectionProgramBits, 300, 200}}};
	return elf;
}

// The offsets of the header fields that the cases spoil.
const uint64_t kProgramTable64 = 32;
const uint64_t kSectionTable64 = 40;
const uint64_t kHeaderSize64 = 52;
const uint64_t kProgramEntrySize64 = 54;
const uint64_t kSectionEntrySize64 = 58;
const uint64_t kSectionCount64 = 60;
const uint64_t kSecondSegment64 = 64 + 56;
const uint64_t kSecondSection64 = 512 + 64;

struct MalformedCase
{
	const char* name;
	std::function<std::vector<uint8_t>()> bytes;
	ResourceStatus status;
	const char* reason;
};

// Names the case in a failure, rather than dumping its bytes.
void PrintTo(const MalformedCase& testCase, std::ostream* stream)
{
	*stream << testCase.name;
}

std::vector<uint8_t> Spoiled(std::function<void(std::vector<uint8_t>&)> spoil)
{
	std::vector<uint8_t> bytes = Sample().Bytes();
	spoil(bytes);
	return bytes;
}

std::vector<uint8_t> Spoiled64(uint64_t offset, uint64_t value, int size)
{
	return Spoiled([=](std::vector<uint8_t>& bytes) {
		PutField(bytes, offset, value, size);
	});
}

const MalformedCase kMalformedCases[] = {
    {"Empty", [] { return std::vector<uint8_t>(); }, ResourceStatus::kNotElf,
     "no ELF magic"},
    {"BadMagic", [] { return Spoiled64(1, 'e', 1); }, ResourceStatus::kNotElf,
     "no ELF magic"},
    {"Text",
     [] {
	     std::string text = "#!/bin/sh\necho not a program\n";
	     return std::vector<uint8_t>(text.begin(), text.end());
     },
     ResourceStatus::kNotElf, "no ELF magic"},
    {"CutInsideIdentification",
     [] {
	     return Spoiled([](std::vector<uint8_t>& bytes) { bytes.resize(10); });
     },
     ResourceStatus::kBadElf, "identification is cut short: 10 of 16"},
    {"ClassZero", [] { return Spoiled64(4, 0, 1); }, ResourceStatus::kBadElf,
     "ELF class 0"},
    {"ClassThree", [] { return Spoiled64(4, 3, 1); }, ResourceStatus::kBadElf,
     "ELF class 3"},
    {"ThirtyTwoBit", [] { return Spoiled64(4, 1, 1); }, ResourceStatus::kBadElf,
     "ELF class 1 is not 2: only 64-bit files"},
    {"DataEncodingZero", [] { return Spoiled64(5, 0, 1); },
     ResourceStatus::kBadElf, "data encoding 0"},
    {"DataEncodingThree", [] { return Spoiled64(5, 3, 1); },
     ResourceStatus::kBadElf, "data encoding 3"},
    {"BigEndian", [] { return Spoiled64(5, 2, 1); }, ResourceStatus::kBadElf,
     "data encoding 2 is not 1: only little-endian files"},
    {"VersionZero", [] { return Spoiled64(6, 0, 1); }, ResourceStatus::kBadElf,
     "ELF version 0"},
    {"VersionTwo", [] { return Spoiled64(6, 2, 1); }, ResourceStatus::kBadElf,
     "ELF version 2"},
    {"CutInsideHeader64",
     [] {
	     return Spoiled([](std::vector<uint8_t>& bytes) { bytes.resize(63); });
     },
     ResourceStatus::kBadElf, "ELF header is cut short: 63 of 64"},
    // A 64-bit file with the header size of a 32-bit one.
    {"HeaderSizeBelow64", [] { return Spoiled64(kHeaderSize64, 52, 2); },
     ResourceStatus::kBadElf, "header size 52 is outside 64 to 96"},
    {"HeaderSizeAbove96", [] { return Spoiled64(kHeaderSize64, 97, 2); },
     ResourceStatus::kBadElf, "header size 97"},
    {"HeaderPastEnd",
     [] {
	     TestElf elf = {.headerSize = 96, .fileSize = 80};
	     return elf.Bytes();
     },
     ResourceStatus::kBadElf, "ELF header (96 bytes) runs past"},
    {"ProgramTablePastEnd", [] { return Spoiled64(kProgramTable64, 600, 8); },
     ResourceStatus::kBadElf, "program header table (offset 600"},
    {"ProgramTableOffsetWrapsAround",
     [] { return Spoiled64(kProgramTable64, UINT64_MAX - 8, 8); },
     ResourceStatus::kBadElf, "program header table"},
    {"ProgramEntriesTooSmall",
     [] { return Spoiled64(kProgramEntrySize64, 8, 2); },
     ResourceStatus::kBadElf, "entries of 8 bytes, fewer than the 56"},
    {"ProgramTableOfManyEntries",
     [] {
	     return Spoiled([](std::vector<uint8_t>& bytes) {
		     PutField(bytes, kProgramEntrySize64, 0xFFFF, 2);
		     PutField(bytes, kProgramEntrySize64 + 2, 0xFFFF, 2);
	     });
     },
     ResourceStatus::kBadElf, "65535 entries of 65535 bytes"},
    {"SegmentPastEnd64",
     [] { return Spoiled64(kSecondSegment64 + 32, 305, 8); },
     ResourceStatus::kBadElf, "segment 1 (offset 400, 305 bytes)"},
    {"SegmentOffsetWrapsAround",
     [] { return Spoiled64(kSecondSegment64 + 8, UINT64_MAX - 4, 8); },
     ResourceStatus::kBadElf, "segment 1"},
    {"SectionTablePastEnd", [] { return Spoiled64(kSectionTable64, 513, 8); },
     ResourceStatus::kBadElf, "section header table (offset 513"},
    {"SectionCountPastEnd", [] { return Spoiled64(kSectionCount64, 4, 2); },
     ResourceStatus::kBadElf, "section header table (offset 512, 4"},
    {"SectionEntriesTooSmall",
     [] { return Spoiled64(kSectionEntrySize64, 63, 2); },
     ResourceStatus::kBadElf, "entries of 63 bytes, fewer than the 64"},
    {"SectionPastEnd64",
     [] { return Spoiled64(kSecondSection64 + 32, 1 << 20, 8); },
     ResourceStatus::kBadElf, "section 1 (offset 200, 1048576 bytes)"},
    {"SectionTableCutOff",
     [] {
	     return Spoiled([](std::vector<uint8_t>& bytes) { bytes.resize(600); });
     },
     ResourceStatus::kBadElf, "runs past the end of the file (600 bytes)"},
};

class MalformedElfTest : public testing::TestWithParam<MalformedCase>
{
};

TEST_P(MalformedElfTest, IsRefusedWithItsReason)
{
	std::vector<uint8_t> bytes = GetParam().bytes();
	ElfLayout layout;
	ResourceResult result = FindResourcesOffset(bytes, &layout);
	EXPECT_EQ(result.status, GetParam().status);
	EXPECT_NE(result.message.find(GetParam().reason), std::string::npos)
	    << result.message;
}

INSTANTIATE_TEST_SUITE_P(Files, MalformedElfTest,
                         testing::ValuesIn(kMalformedCases),
                         [](const testing::TestParamInfo<MalformedCase>& info) {
	                         return std::string(info.param.name);
                         });

// The sample ends exactly with its section header table, so every shorter
// cut loses a header, a table or a section. Each cut is a vector of its
// own exact size, for the address sanitizer to catch a read past it.
TEST(ElfResourceOffsetCutTest, EveryCutOfAFileIsRefused)
{
	std::vector<uint8_t> whole = Sample().Bytes();
	for (size_t size = 0; size < whole.size(); size++) {
		std::vector<uint8_t> cut(whole.begin(), whole.begin() + size);
		ElfLayout layout;
		ResourceResult result = FindResourcesOffset(cut, &layout);
		EXPECT_FALSE(result.IsOk()) << "cut at " << size;
		EXPECT_FALSE(result.message.empty());
	}
	ElfLayout layout;
	EXPECT_TRUE(FindResourcesOffset(whole, &layout).IsOk());
}

} // namespace
