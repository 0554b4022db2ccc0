// The block writer and reader: the worked block byte for byte, blocks that
// read back as they were written, and malformed blocks refused with their
// reason.
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "InfoTableChecksum.h"
#include "ResourceBlockReader.h"
#include "ResourceBlockWriter.h"
#include "TestElf.h"
#include "WorkedBlock.h"

namespace {

uint32_t Word(const std::vector<uint8_t>& bytes, size_t offset,
              bool littleEndian = true)
{
	uint32_t value = 0;
	for (int i = 0; i < 4; i++) {
		int shift = 8 * (littleEndian ? i : 3 - i);
		value |= uint32_t(bytes.at(offset + i)) << shift;
	}
	return value;
}

std::vector<uint8_t> Bytes(const std::string& text)
{
	return std::vector<uint8_t>(text.begin(), text.end());
}

std::vector<uint8_t> Build(const std::vector<Resource>& resources,
                           bool littleEndian = true)
{
	std::vector<uint8_t> block;
	ResourceResult result = BuildResourceBlock(resources, littleEndian, &block);
	EXPECT_TRUE(result.IsOk()) << result.message;
	return block;
}

TEST(WorkedBlockTest, HoldsTheWordsThatTheFormatNames)
{
	std::vector<uint8_t> block = WorkedBlock();
	ASSERT_EQ(block.size(), 2039u);
	EXPECT_EQ(Word(block, 0x4C), 0x3E9u);
	EXPECT_EQ(Word(block, 0x58), 0x3E9u);
	EXPECT_EQ(Word(block, 0x5C), 0u);
	EXPECT_EQ(Word(block, 0x60), 0xFFFFFFFFu);
	// The index header's last word, the slot after entry 1, and the first
	// and last words of the unknown section.
	EXPECT_EQ(Word(block, 0xC4), 0x3E9u);
	EXPECT_EQ(Word(block, 0xD4), 0u);
	EXPECT_EQ(Word(block, 0xD8), 0xFFFFFFFFu);
	EXPECT_EQ(Word(block, 0x644), 0u);
	EXPECT_EQ(Word(block, 0x7A8), 0x3E9u);
	EXPECT_EQ(Word(block, 0x7EF), 0x07F10AE4u);
	EXPECT_EQ(std::string(block.begin() + 0x7AC, block.begin() + 0x7CF),
	          std::string("application/x-vnd.Be-elfexecutable", 35));
}

TEST(ResourceBlockWriterTest, WritesTheWorkedBlockByteForByte)
{
	std::vector<uint8_t> block = Build({ExecutableTypeResource()});
	EXPECT_EQ(DifferenceBetween(block, WorkedBlock()), "");
}

TEST(ResourceBlockWriterTest, WritesBigEndianFieldsForABigEndianFile)
{
	std::vector<uint8_t> block = Build({ExecutableTypeResource()}, false);
	ASSERT_EQ(block.size(), 2039u);
	EXPECT_EQ(Word(block, 0, false), 0x444F1000u);
	EXPECT_EQ(Word(block, 0xBC, false), 0x7CFu);
	EXPECT_EQ(Word(block, 0x4C, false), 0x3E9u);
	// 'MIMS' in its own byte order changes the sum of the big-endian words.
	EXPECT_EQ(Word(block, 0x7CF, false), uint32_t('MIMS'));
	EXPECT_EQ(Word(block, 0x7EF, false),
	          InfoTableChecksum(std::span(block).subspan(0x7CF, 32)));
}

TEST(ResourceBlockWriterTest, GrowsTheIndexSectionForManyResources)
{
	// 132 + 12 * 200 bytes of index need two of its 0x600-byte steps.
	std::vector<Resource> resources;
	for (int id = 0; id < 200; id++)
		resources.push_back({'data', id, "", {uint8_t(id)}});
	std::vector<uint8_t> block = Build(resources);
	EXPECT_EQ(Word(block, 0xC), 0x44u + 0xC00u);
	EXPECT_EQ(Word(block, 0x48), 0xC00u);
	EXPECT_EQ(Word(block, 0x50), 0x44u + 0xC00u);
	EXPECT_EQ(Word(block, 0xC8), 0x44u + 0xC00u + 0x168u);
	// The slot after the last entry holds filler.
	size_t afterLast = 0xC8 + 12 * 200;
	EXPECT_EQ(Word(block, afterLast), 0u);
	EXPECT_EQ(Word(block, afterLast + 4), 0xFFFFFFFFu);
	EXPECT_EQ(Word(block, afterLast + 8), 0x3E9u);
}

TEST(ResourceBlockWriterTest, RefusesNamesThatABlockCannotHold)
{
	const Resource kCases[] = {
	    {'MIMS', 1, std::string("BEOS\0TYPE", 9), {}},
	    {'MIMS', 2, std::string(65535, 'n'), {}},
	};
	for (const Resource& resource : kCases) {
		std::vector<uint8_t> block;
		ResourceResult result = BuildResourceBlock({resource}, true, &block);
		EXPECT_EQ(result.status, ResourceStatus::kBadResources);
		EXPECT_NE(result.message.find("name of resource"), std::string::npos)
		    << result.message;
	}
	std::vector<uint8_t> block;
	EXPECT_TRUE(BuildResourceBlock({{'MIMS', 3, std::string(65534, 'n'), {}}},
	                               true, &block)
	                .IsOk());
}

TEST(ResourceBlockReaderTest, ReadsTheWorkedBlock)
{
	std::vector<uint8_t> bytes = WorkedBlock();
	ResourceBlock block;
	ResourceResult result = ParseResourceBlock(bytes, true, &block);
	ASSERT_TRUE(result.IsOk()) << result.message;
	EXPECT_EQ(block.size, 2039u);
	ASSERT_EQ(block.resources.size(), 1u);
	EXPECT_EQ(block.resources[0], ExecutableTypeResource());
}

TEST(ResourceBlockReaderTest, StopsAtTheEndOfTheInfoTable)
{
	std::vector<uint8_t> bytes = WorkedBlock();
	bytes.insert(bytes.end(), 100, 0xAB);
	ResourceBlock block;
	ASSERT_TRUE(ParseResourceBlock(bytes, true, &block).IsOk());
	EXPECT_EQ(block.size, 2039u);
}

struct RoundTripCase
{
	const char* name;
	std::vector<Resource> resources;
};

// Names the case in a failure, rather than dumping its bytes.
void PrintTo(const RoundTripCase& testCase, std::ostream* stream)
{
	*stream << testCase.name;
}

const RoundTripCase kRoundTripCases[] = {
    {"None", {}},
    {"EmptyNameAndData", {{'MIMS', 0, "", {}}}},
    {"NegativeId", {{'LONG', -7, "minus", Bytes("seven")}}},
    // Names of 1 to 4 bytes leave tails of every length for the checksum.
    {"OneTypeRun",
     {{'CSTR', 1, "a", Bytes("x")},
      {'CSTR', 2, "ab", Bytes("xy")},
      {'CSTR', 3, "abc", Bytes("xyz")},
      {'CSTR', 4, "abcd", Bytes("wxyz")}}},
    {"TypesInRuns",
     {{'MIMS', 1, "BEOS:TYPE", Bytes("text/plain")},
      {'ICON', 101, "BEOS:L:STD_ICON", std::vector<uint8_t>(1024, 7)},
      {'MIMS', 2, "BEOS:APP_SIG", Bytes("application/x-vnd.test")}}},
    {"BinaryData",
     {{'RAWT', 5, "zeros and ones", {0, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF}}}},
};

class ResourceRoundTripTest : public testing::TestWithParam<RoundTripCase>
{
};

TEST_P(ResourceRoundTripTest, ReadsBackWhatWasWritten)
{
	for (bool littleEndian : {true, false}) {
		std::vector<uint8_t> bytes = Build(GetParam().resources, littleEndian);
		ResourceBlock block;
		ResourceResult result = ParseResourceBlock(bytes, littleEndian, &block);
		ASSERT_TRUE(result.IsOk()) << result.message;
		EXPECT_EQ(block.resources, GetParam().resources);
		EXPECT_EQ(block.size, bytes.size());
	}
}

INSTANTIATE_TEST_SUITE_P(Lists, ResourceRoundTripTest,
                         testing::ValuesIn(kRoundTripCases),
                         [](const testing::TestParamInfo<RoundTripCase>& info) {
	                         return std::string(info.param.name);
                         });

TEST(ResourceRoundTripTest, ManyResources)
{
	std::vector<Resource> resources;
	for (int id = 0; id < 300; id++) {
		resources.push_back({id % 50 < 25 ? uint32_t('AAAA') : uint32_t('BBBB'),
		                     id, "resource " + std::to_string(id),
		                     std::vector<uint8_t>(id % 7, uint8_t(id))});
	}
	std::vector<uint8_t> bytes = Build(resources);
	ResourceBlock block;
	ResourceResult result = ParseResourceBlock(bytes, true, &block);
	ASSERT_TRUE(result.IsOk()) << result.message;
	EXPECT_EQ(block.resources, resources);
}

// Where the worked block's info table sits, to spoil it.
const size_t kInfoTable = 0x7CF;
const size_t kInfoIndex = 0x7D7;
const size_t kInfoNameSize = 0x7DB;
const size_t kInfoName = 0x7DD;
const size_t kSeparator = 0x7E7;
const size_t kChecksum = 0x7EF;
const size_t kTerminator = 0x7F3;

void Put(std::vector<uint8_t>& block, size_t offset, uint32_t value)
{
	PutField(block, offset, value, 4);
}

// Stores the checksum that the spoilt table's bytes now sum to, so that the
// reader gets past the checksum to the fault.
void Resum(std::vector<uint8_t>& block)
{
	size_t offset = Word(block, 0xBC);
	size_t size = Word(block, 0xC0);
	std::span<const uint8_t> table(block.data() + offset, size - 8);
	Put(block, offset + size - 8, InfoTableChecksum(table));
}

// Puts bytes into the info table just before its checksum.
void InsertBeforeChecksum(std::vector<uint8_t>& block, size_t count)
{
	block.insert(block.begin() + kChecksum, count, 0x20);
	Put(block, 0xC0, Word(block, 0xC0) + count);
	Resum(block);
}

struct MalformedBlockCase
{
	const char* name;
	std::function<void(std::vector<uint8_t>&)> spoil;
	const char* reason;
};

// Names the case in a failure, rather than dumping its bytes.
void PrintTo(const MalformedBlockCase& testCase, std::ostream* stream)
{
	*stream << testCase.name;
}

const MalformedBlockCase kMalformedBlockCases[] = {
    {"BadMagic", [](auto& block) { Put(block, 0, 0x444F1001); },
     "magic 0x444F1001 is not 0x444F1000"},
    {"IndexSectionMoved", [](auto& block) { Put(block, 8, 0x48); },
     "index section is at 72"},
    {"IndexOffsetsDisagree", [](auto& block) { Put(block, 0x44, 0x48); },
     "gives its offset as 72"},
    {"IndexSectionPastEnd", [](auto& block) { Put(block, 0x48, 0x10000); },
     "index section (offset 68, 65536 bytes) does not fit"},
    {"IndexSectionTooSmall", [](auto& block) { Put(block, 0x48, 128); },
     "index section (offset 68, 128 bytes)"},
    {"AdminSizeWrong", [](auto& block) { Put(block, 0xC, 0x640); },
     "administration size 1600"},
    {"UnknownSectionMoved", [](auto& block) { Put(block, 0x50, 0x648); },
     "unknown section (offset 1608"},
    {"UnknownSectionPastEnd", [](auto& block) { Put(block, 0x54, 0x10000); },
     "unknown section (offset 1604, 65536 bytes)"},
    {"InfoTablePastEnd", [](auto& block) { Put(block, 0xC0, 41); },
     "info table (offset 1999, 41 bytes)"},
    {"InfoTableTooSmall", [](auto& block) { Put(block, 0xC0, 4); },
     "info table (offset 1999, 4 bytes)"},
    {"InfoTableInUnknownSection", [](auto& block) { Put(block, 0xBC, 0x700); },
     "info table (offset 1792"},
    {"DataIntoInfoTable", [](auto& block) { Put(block, 0xCC, 36); },
     "index entry 1 (offset 1964, 36 bytes) lies outside the data"},
    {"DataInUnknownSection", [](auto& block) { Put(block, 0xC8, 0x700); },
     "index entry 1 (offset 1792"},
    {"CountTooHigh", [](auto& block) { Put(block, 4, 2); },
     "counts 2 resources, the index holds 1"},
    {"IndexEntryIsFiller",
     [](auto& block) {
	     Put(block, 0xC8, 0);
	     Put(block, 0xCC, 0xFFFFFFFF);
	     Put(block, 0xD0, 0x3E9);
     },
     "counts 1 resources, the index holds 0"},
    {"IndexEntryNotNamed",
     [](auto& block) {
	     Put(block, 4, 2);
	     Put(block, 0xD4, 0x7AC);
	     Put(block, 0xD8, 1);
	     Put(block, 0xDC, 0);
     },
     "index entry 2 has no entry in the info table"},
    {"WrongChecksum", [](auto& block) { Put(block, kChecksum, 0x07F10AE5); },
     "checksum 0x07F10AE5 does not match its bytes, which sum to "
     "0x07F10AE4"},
    {"NameChangedAfterTheChecksum", [](auto& block) { block[kInfoName] = 'b'; },
     "checksum 0x07F10AE4 does not match"},
    {"TerminatorNotZero", [](auto& block) { Put(block, kTerminator, 1); },
     "does not end with a word of 0"},
    {"NameWithoutNul",
     [](auto& block) {
	     block[kSeparator - 1] = 'X';
	     Resum(block);
     },
     "name without its NUL"},
    {"NulInsideName",
     [](auto& block) {
	     block[kInfoName + 4] = 0;
	     Resum(block);
     },
     "NUL inside its name"},
    {"NameRunsPastTable",
     [](auto& block) {
	     PutField(block, kInfoNameSize, 0xFF, 2);
	     Resum(block);
     },
     "name of 255 bytes, which does not fit"},
    {"NameOfNoBytes",
     [](auto& block) {
	     PutField(block, kInfoNameSize, 0, 2);
	     Resum(block);
     },
     "name of 0 bytes"},
    {"IndexZero",
     [](auto& block) {
	     Put(block, kInfoIndex, 0);
	     Resum(block);
     },
     "names index entry 0, but the index holds 1"},
    {"IndexPastTheEntries",
     [](auto& block) {
	     Put(block, kInfoIndex, 2);
	     Resum(block);
     },
     "names index entry 2, but the index holds 1"},
    {"SeparatorMissing",
     [](auto& block) {
	     block[kSeparator] = 0;
	     Resum(block);
     },
     "entry at 24 is cut short"},
    {"ThreeBytesLeftOver", [](auto& block) { InsertBeforeChecksum(block, 3); },
     "3 bytes are left over in the info table at 32"},
    {"TwentyTwoBytesLeftOver",
     [](auto& block) { InsertBeforeChecksum(block, 22); },
     "22 bytes are left over in the info table at 32"},
    {"SecondRunOfGarbage", [](auto& block) { InsertBeforeChecksum(block, 23); },
     "entry at 36 has a name of 8224 bytes"},
    {"TableEndsInsideRun",
     [](auto& block) {
	     Put(block, 0xC0, 32);
	     Put(block, kInfoTable + 24, 0);
	     Put(block, kInfoTable + 28, 0);
	     Put(block, kInfoTable + 24,
	         InfoTableChecksum(
	             std::span<const uint8_t>(block.data() + kInfoTable, 24)));
     },
     "entry at 24 is cut short"},
};

class MalformedBlockTest : public testing::TestWithParam<MalformedBlockCase>
{
};

TEST_P(MalformedBlockTest, IsRefusedWithItsReason)
{
	std::vector<uint8_t> bytes = WorkedBlock();
	GetParam().spoil(bytes);
	ResourceBlock block;
	ResourceResult result = ParseResourceBlock(bytes, true, &block);
	EXPECT_EQ(result.status, ResourceStatus::kBadBlock);
	EXPECT_NE(result.message.find(GetParam().reason), std::string::npos)
	    << result.message;
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, MalformedBlockTest, testing::ValuesIn(kMalformedBlockCases),
    [](const testing::TestParamInfo<MalformedBlockCase>& info) {
	    return std::string(info.param.name);
    });

TEST(MalformedBlockTest, TwoInfoEntriesNamingOneIndexEntry)
{
	std::vector<uint8_t> bytes =
	    Build({{'MIMS', 1, "a", Bytes("x")}, {'MIMS', 2, "b", Bytes("y")}});
	// The table: the type, then id, index, name size and "a", then the
	// second resource's id and index.
	size_t secondIndex = Word(bytes, 0xBC) + 4 + 12 + 4;
	Put(bytes, secondIndex, 1);
	Resum(bytes);
	ResourceBlock block;
	ResourceResult result = ParseResourceBlock(bytes, true, &block);
	EXPECT_EQ(result.status, ResourceStatus::kBadBlock);
	EXPECT_NE(result.message.find("which an earlier entry names too"),
	          std::string::npos)
	    << result.message;
}

TEST(MalformedBlockTest, ReadInTheWrongByteOrder)
{
	std::vector<uint8_t> bytes = WorkedBlock();
	ResourceBlock block;
	ResourceResult result = ParseResourceBlock(bytes, false, &block);
	EXPECT_EQ(result.status, ResourceStatus::kBadBlock);
	EXPECT_NE(result.message.find("magic 0x00104F44"), std::string::npos)
	    << result.message;
}

// The info table comes last, so every cut of the block loses part of it.
// Each cut is a vector of its own exact size, for the address sanitizer to
// catch a read past it.
TEST(MalformedBlockTest, EveryCutOfTheBlockIsRefused)
{
	std::vector<uint8_t> whole = WorkedBlock();
	for (size_t size = 0; size < whole.size(); size++) {
		std::vector<uint8_t> cut(whole.begin(), whole.begin() + size);
		ResourceBlock block;
		ResourceResult result = ParseResourceBlock(cut, true, &block);
		EXPECT_EQ(result.status, ResourceStatus::kBadBlock)
		    << "cut at " << size;
		EXPECT_FALSE(result.message.empty());
	}
}

} // namespace
