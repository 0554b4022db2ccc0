// Writing the block into hand-made ELF files on disk and reading it back:
// where it goes, the zeros before it, the file's end after it, rewriting,
// and the files that are refused and left as they were.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ResourceFile.h"
#include "TemporaryFolder.h"
#include "TestElf.h"
#include "TestFiles.h"
#include "WorkedBlock.h"

namespace {

// A 64-bit file whose one segment ends at 1001, so the block goes at 1008.
TestElf Elf64()
{
	return {.programTableOffset = 64,
	        .segments = {{kTestSegmentLoad, 0, 1001, 0x1000}},
	        .fileSize = 1001};
}

// Builds the expected file: zeros up to the offset, then the block. For a file of 1001 bytes and
// offset 1008 that is seven zeros. The offset must not be below the file's size, since resize
// would then cut the file.
std::vector<uint8_t> Appended(std::vector<uint8_t> file, uint64_t offset,
                              const std::vector<uint8_t>& block)
{
	file.resize(offset, 0);
	file.insert(file.end(), block.begin(), block.end());
	return file;
}

class ResourceFileTest : public testing::Test
{
protected:
	// GoogleTest makes a new fixture for each test, so the tests can all use the name "program"
	// without meeting each other's files.
	TemporaryFolder fFolder;
};

TEST_F(ResourceFileTest, WritesTheBlockAfterTheElfDataOfA64BitFile)
{
	std::vector<uint8_t> elf = Elf64().Bytes();
	std::string path = fFolder.Write("program", elf);
	ResourceResult result = WriteExecutableTypeBlock(path);
	ASSERT_TRUE(result.IsOk()) << result.message;
	// The bytes on disk are compared before the reader is used, so a mistake shared by writer and
	// reader cannot hide here.
	EXPECT_EQ(DifferenceBetween(ReadWholeFile(path),
	                            Appended(elf, 1008, WorkedBlock())),
	          "");

	ResourceFile file;
	result = ReadResourceFile(path, &file);
	ASSERT_TRUE(result.IsOk()) << result.message;
	EXPECT_EQ(file.layout.elfEnd, 1001u);
	EXPECT_EQ(file.layout.resourcesOffset, 1008u);
	// Nothing follows the block: the file ends at 1008 + 2039 = 3047.
	EXPECT_EQ(file.fileSize, 1008u + 2039u);
	EXPECT_EQ(DifferenceBetween(file.block, WorkedBlock()), "");
	ASSERT_EQ(file.resources.size(), 1u);
	EXPECT_EQ(file.resources[0], ExecutableTypeResource());
}

TEST_F(ResourceFileTest, LeavesA32BitOrBigEndianFileAlone)
{
	const struct
	{
		// An offset into the ELF identification, where byte 4 is the class and byte 5 the data
		// encoding.
		size_t field;
		uint8_t value;
		const char* reason;
	} kCases[] = {
	    {4, 1, "ELF class 1 is not 2"},
	    {5, 2, "ELF data encoding 2 is not 1"},
	};
	for (const auto& other : kCases) {
		SCOPED_TRACE(other.reason);
		// Built anew for each case, so that only one field is wrong at a time.
		std::vector<uint8_t> elf = Elf64().Bytes();
		elf[other.field] = other.value;
		std::string path = fFolder.Write("program", elf);
		ResourceResult result = WriteExecutableTypeBlock(path);
		EXPECT_EQ(result.status, ResourceStatus::kBadElf);
		EXPECT_NE(result.message.find(path + ": " + other.reason),
		          std::string::npos)
		    << result.message;
		// A refusal must come before anything is written, padding included.
		EXPECT_EQ(ReadWholeFile(path), elf);
	}
}

TEST_F(ResourceFileTest, WritingAgainGivesTheSameFile)
{
	std::string path = fFolder.Write("program", Elf64().Bytes());
	ASSERT_TRUE(WriteExecutableTypeBlock(path).IsOk());
	std::vector<uint8_t> once = ReadWholeFile(path);
	// The offset follows from the ELF headers and not from the file's size. The second run
	// therefore finds 1008 again and replaces the block, where going by the size would add another
	// one after 3047.
	ResourceResult result = WriteExecutableTypeBlock(path);
	ASSERT_TRUE(result.IsOk()) << result.message;
	EXPECT_EQ(DifferenceBetween(ReadWholeFile(path), once), "");
}

TEST_F(ResourceFileTest, ReplacesTheBlockThatTheFileCarries)
{
	std::vector<uint8_t> elf = Elf64().Bytes();
	// A block of other data, which the checksum does not cover, and bytes
	// after it that the reader does not read.
	std::vector<uint8_t> other = WorkedBlock();
	// The first byte of the data, 'a' in the worked block. The block still parses, so the writer
	// may replace it, and the comparison shows whether the data was really rewritten.
	other[0x7AC] = 'A';
	other.insert(other.end(), 100, 'x');
	std::string path = fFolder.Write("program", Appended(elf, 1008, other));
	ResourceResult result = WriteExecutableTypeBlock(path);
	ASSERT_TRUE(result.IsOk()) << result.message;
	// The 100 extra bytes must be gone as well, so the file has to be cut after the new block.
	EXPECT_EQ(DifferenceBetween(ReadWholeFile(path),
	                            Appended(elf, 1008, WorkedBlock())),
	          "");
}

TEST_F(ResourceFileTest, PadsWithZerosOverBytesBeforeTheOffset)
{
	// Three stray bytes between the ELF end and the block's offset.
	std::vector<uint8_t> elf = Elf64().Bytes();
	std::vector<uint8_t> stray = elf;
	stray.insert(stray.end(), {'x', 'y', 'z'});
	// The file has 1004 bytes and ends before 1008, so there is no old block to check. The
	// expected file is built from the bytes without the strays, which demands zeros in their
	// place.
	std::string path = fFolder.Write("program", stray);
	ASSERT_TRUE(WriteExecutableTypeBlock(path).IsOk());
	EXPECT_EQ(DifferenceBetween(ReadWholeFile(path),
	                            Appended(elf, 1008, WorkedBlock())),
	          "");
}

TEST_F(ResourceFileTest, LeavesBytesThatAreNotABlockAlone)
{
	std::vector<uint8_t> file = Elf64().Bytes();
	// The x bytes start exactly where a block would, so they are read as one and fail. The writer
	// replaces only what parses as a block, since anything else may be data that belongs to the
	// program.
	file.resize(1008, 0);
	file.insert(file.end(), 100, 'x');
	std::string path = fFolder.Write("program", file);
	ResourceResult result = WriteExecutableTypeBlock(path);
	EXPECT_EQ(result.status, ResourceStatus::kBadBlock);
	EXPECT_NE(result.message.find("block at 1008 is malformed"),
	          std::string::npos)
	    << result.message;
	EXPECT_NE(result.message.find("not overwritten"), std::string::npos);
	EXPECT_EQ(ReadWholeFile(path), file);
}

TEST_F(ResourceFileTest, LeavesAFileThatIsNotElfAlone)
{
	std::string text = "#!/bin/sh\necho not a program\n";
	std::vector<uint8_t> file(text.begin(), text.end());
	std::string path = fFolder.Write("script", file);
	ResourceResult result = WriteExecutableTypeBlock(path);
	EXPECT_EQ(result.status, ResourceStatus::kNotElf);
	// The whole message is compared, so the path must stand in it exactly once, in front.
	EXPECT_EQ(result.message, path + ": not an ELF file: no ELF magic");
	EXPECT_EQ(ReadWholeFile(path), file);
}

TEST_F(ResourceFileTest, AFileThatEndsWithItsElfDataHasNoResources)
{
	std::string path = fFolder.Write("program", Elf64().Bytes());
	ResourceFile file;
	ResourceResult result = ReadResourceFile(path, &file);
	// A status of its own keeps a file without a block apart from one whose block is damaged.
	EXPECT_EQ(result.status, ResourceStatus::kNoResources);
	EXPECT_EQ(
	    result.message,
	    path + " has no resource block: its ELF data ends at 1001, the block "
	           "would start at 1008, and the file has 1001 bytes");
}

TEST_F(ResourceFileTest, ABadBlockIsNamedWithItsOffsetAndReason)
{
	std::vector<uint8_t> block = WorkedBlock();
	// Flips the lowest bit of the stored checksum, E4 to E5, and leaves the table that it covers
	// as it was.
	block[0x7EF] ^= 1;
	std::string path =
	    fFolder.Write("program", Appended(Elf64().Bytes(), 1008, block));
	ResourceFile file;
	ResourceResult result = ReadResourceFile(path, &file);
	EXPECT_EQ(result.status, ResourceStatus::kBadBlock);
	EXPECT_NE(result.message.find(path +
	                              ": the resource block at 1008 is "
	                              "malformed: the info table's checksum"),
	          std::string::npos)
	    << result.message;
}

TEST_F(ResourceFileTest, AMissingFileIsNamedWithTheSystemsReason)
{
	std::string path = fFolder.File("missing");
	ResourceFile file;
	ResourceResult result = ReadResourceFile(path, &file);
	EXPECT_EQ(result.status, ResourceStatus::kFileError);
	EXPECT_EQ(result.message,
	          "cannot open " + path + ": No such file or directory");
	// The writer needs an existing file too and must not answer a missing one by creating it.
	result = WriteExecutableTypeBlock(path);
	EXPECT_EQ(result.status, ResourceStatus::kFileError);
}

TEST_F(ResourceFileTest, AFolderIsNotAnExecutable)
{
	ResourceFile file;
	// A folder can be opened for reading on POSIX systems, so a successful open does not prove
	// that the path is a file.
	ResourceResult result = ReadResourceFile(fFolder.File("."), &file);
	EXPECT_EQ(result.status, ResourceStatus::kFileError);
	EXPECT_NE(result.message.find("not a regular file"), std::string::npos)
	    << result.message;
}

} // namespace
