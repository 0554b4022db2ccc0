// The block writer and reader: the worked block byte for byte, and
// malformed blocks refused with their reason.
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

// Takes the word byte by byte as little-endian, so the bytes 53 4D 49 4D give 0x4D494D53 and an
// odd offset such as 0x7CF works like any other. A word that runs past the block makes at() throw
// instead of reading on.
uint32_t Word(const std::vector<uint8_t>& bytes, size_t offset)
{
	uint32_t value = 0;
	for (int i = 0; i < 4; i++)
		value |= uint32_t(bytes.at(offset + i)) << 8 * i;
	return value;
}

TEST(WorkedBlockTest, HoldsTheWordsThatTheFormatNames)
{
	std::vector<uint8_t> block = WorkedBlock();
	// Fatal, because the string at the end of the test is built from iterators that nothing checks
	// against the block's size.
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
	// The checksum is a sum of big-endian words, but is itself stored little-endian, like the
	// other words read here.
	EXPECT_EQ(Word(block, 0x7EF), 0x07F10AE4u);
	// 34 letters and a NUL make the 35 bytes; the explicit length keeps the NUL in the expected
	// string. The data thus ends at 0x7AC + 35 = 0x7CF, where the info table starts.
	EXPECT_EQ(std::string(block.begin() + 0x7AC, block.begin() + 0x7CF),
	          std::string("application/x-vnd.Be-elfexecutable", 35));
}

TEST(ResourceBlockWriterTest, WritesTheWorkedBlockByteForByte)
{
	EXPECT_EQ(DifferenceBetween(BuildExecutableTypeBlock(), WorkedBlock()), "");
}

TEST(ResourceBlockReaderTest, ReadsTheWorkedBlock)
{
	std::vector<uint8_t> bytes = WorkedBlock();
	ResourceBlock block;
	ResourceResult result = ParseResourceBlock(bytes, &block);
	ASSERT_TRUE(result.IsOk()) << result.message;
	EXPECT_EQ(block.size, 2039u);
	ASSERT_EQ(block.resources.size(), 1u);
	EXPECT_EQ(block.resources[0], ExecutableTypeResource());
}

TEST(ResourceBlockReaderTest, StopsAtTheEndOfTheInfoTable)
{
	std::vector<uint8_t> bytes = WorkedBlock();
	// The size must come from the info table's own offset and size, 1999 + 40 = 2039, and not from
	// the 2139 bytes handed in.
	bytes.insert(bytes.end(), 100, 0xAB);
	ResourceBlock block;
	ASSERT_TRUE(ParseResourceBlock(bytes, &block).IsOk());
	EXPECT_EQ(block.size, 2039u);
}

// Where the worked block's info table sits, to spoil it.
const size_t kInfoTable = 0x7CF;
// Counted from the table's start, the type is at 0, the id at 4, the index at 8, the two-byte name
// size at 12, the name with its NUL at 14, the eight separator bytes at 24, the checksum at 32 and
// the terminator at 36. These constants hold only until a case inserts bytes before them.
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
	// Offset and size are read from the block's index header, so a case that changes the table's
	// length must store the new size at 0xC0 first. The last 8 bytes, checksum and terminator, are
	// not summed: 40 - 8 = 32 bytes in the worked block.
	size_t offset = Word(block, 0xBC);
	size_t size = Word(block, 0xC0);
	std::span<const uint8_t> table(block.data() + offset, size - 8);
	Put(block, offset + size - 8, InfoTableChecksum(table));
}

// Puts bytes into the info table just before its checksum.
void InsertBeforeChecksum(std::vector<uint8_t>& block, size_t count)
{
	// The bytes land after the separator, at 32 in the table, where the reader looks for another
	// run. The shortest run takes 4 + 4 + 4 + 2 + 1 + 8 = 23 bytes, so 22 are left over, while 23
	// are read as a run whose name size is 0x2020 = 8224.
	block.insert(block.begin() + kChecksum, count, 0x20);
	Put(block, 0xC0, Word(block, 0xC0) + count);
	Resum(block);
}

struct MalformedBlockCase
{
	const char* name;
	// Changes a fresh copy of the worked block in place, and may also change its length.
	std::function<void(std::vector<uint8_t>&)> spoil;
	const char* reason;
};

// Names the case in a failure, rather than dumping its bytes.
void PrintTo(const MalformedBlockCase& testCase, std::ostream* stream)
{
	*stream << testCase.name;
}

// Several cases miss a limit by a single byte: an info table of 41 bytes ends at 1999 + 41 = 2040
// in a block of 2039, and 36 bytes of data end at 1964 + 36 = 2000, one byte into the info table.
// Cases that touch the summed bytes call Resum, except where the checksum is the fault under test.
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
	     // Gives entry 1 the words of an unused slot, while the header's count stays at 1.
	     Put(block, 0xC8, 0);
	     Put(block, 0xCC, 0xFFFFFFFF);
	     Put(block, 0xD0, 0x3E9);
     },
     "counts 1 resources, the index holds 0"},
    {"IndexEntryNotNamed",
     [](auto& block) {
	     // The count is raised as well, and the new entry points at one byte inside the data, so
	     // that the missing name is the only fault left to find.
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
	     // The name's last byte, which held its NUL.
	     block[kSeparator - 1] = 'X';
	     Resum(block);
     },
     "name without its NUL"},
    {"NulInsideName",
     [](auto& block) {
	     // Replaces the colon; the name's size and its final NUL still agree.
	     block[kInfoName + 4] = 0;
	     Resum(block);
     },
     "NUL inside its name"},
    {"NameRunsPastTable",
     [](auto& block) {
	     // The name starts at 14 of the 32 summed bytes, so at most 18 could follow.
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
	     // Index entries are counted from 1, so 0 names none.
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
	     // With one byte changed, the eight bytes at 24 no longer end the run and are taken for
	     // another entry, whose id, index and name size alone need ten.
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
	     // Leaves 24 bytes for the type and its one entry, with no separator. The new checksum and
	     // terminator take the separator's old place.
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
	ResourceResult result = ParseResourceBlock(bytes, &block);
	// All the cases share this status, so only the reason shows that the intended check refused
	// the block.
	EXPECT_EQ(result.status, ResourceStatus::kBadBlock);
	EXPECT_NE(result.message.find(GetParam().reason), std::string::npos)
	    << result.message;
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, MalformedBlockTest, testing::ValuesIn(kMalformedBlockCases),
    [](const testing::TestParamInfo<MalformedBlockCase>& info) {
	    // GoogleTest needs these names to be unique and made of letters, digits and underscores
	    // only.
	    return std::string(info.param.name);
    });

TEST(MalformedBlockTest, TwoInfoEntriesNamingOneIndexEntry)
{
	// A second entry in the type's run, id 2 and name "b", that names index
	// entry 1 as well.
	const uint8_t kSecondEntry[] = {2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 'b', 0};
	std::vector<uint8_t> bytes = WorkedBlock();
	// Inserted before the separator, the entry joins the existing run and so carries no type of
	// its own. The table grows from 40 to 52 bytes, which must be stored before Resum looks for
	// the checksum.
	bytes.insert(bytes.begin() + kSeparator, std::begin(kSecondEntry),
	             std::end(kSecondEntry));
	Put(bytes, 0xC0, Word(bytes, 0xC0) + sizeof(kSecondEntry));
	Resum(bytes);
	ResourceBlock block;
	ResourceResult result = ParseResourceBlock(bytes, &block);
	EXPECT_EQ(result.status, ResourceStatus::kBadBlock);
	EXPECT_NE(result.message.find("which an earlier entry names too"),
	          std::string::npos)
	    << result.message;
}

// The info table comes last, so every cut of the block loses part of it.
// Each cut is a vector of its own exact size, for the address sanitizer to
// catch a read past it.
TEST(MalformedBlockTest, EveryCutOfTheBlockIsRefused)
{
	std::vector<uint8_t> whole = WorkedBlock();
	// Starts at 0, so an empty input must be refused with a message too.
	for (size_t size = 0; size < whole.size(); size++) {
		std::vector<uint8_t> cut(whole.begin(), whole.begin() + size);
		ResourceBlock block;
		ResourceResult result = ParseResourceBlock(cut, &block);
		EXPECT_EQ(result.status, ResourceStatus::kBadBlock)
		    << "cut at " << size;
		EXPECT_FALSE(result.message.empty());
	}
}

} // namespace
