// The two commands run on a real linked executable: a copy of the listing
// command itself gets the block, still runs, and lists its own resource.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <gtest/gtest.h>

#include "ResourceFile.h"
#include "TemporaryFolder.h"
#include "TestFiles.h"
#include "WorkedBlock.h"

namespace {

// An exit status of -1 means that the command could not be started or did not exit normally; no
// test here expects it.
struct CommandResult
{
	int exitStatus;
	std::string output;
};

// Runs a command line with its standard error folded into its output.
CommandResult RunCommand(const std::string& command)
{
	FILE* pipe = popen((command + " 2>&1").c_str(), "r");
	if (pipe == nullptr)
		return {-1, "cannot run " + command};
	std::string output;
	char buffer[4096];
	size_t count;
	// Reads to the end before pclose, which would otherwise close the pipe on a command that is
	// still writing. Appending by count keeps NUL bytes in the output.
	while ((count = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
		output.append(buffer, count);
	int status = pclose(pipe);
	return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// Single quotes keep the shell from splitting or expanding the path, which must not hold a single
// quote itself.
std::string Quoted(const std::string& path)
{
	return "'" + path + "'";
}

std::string Append(const std::string& path)
{
	return Quoted(RESOURCE_APPEND_TOOL) + " " + Quoted(path);
}

std::string List(const std::string& path)
{
	return Quoted(RESOURCE_LIST_TOOL) + " " + Quoted(path);
}

class ResourceToolsTest : public testing::Test
{
protected:
	// The tests write to a copy, so the built tool stays without a block for the next test.
	// copy_file carries the permissions over, which lets the copy be run. The bytes are kept
	// before any change, for comparison.
	void SetUp() override
	{
		fProgram = fFolder.File("program");
		std::filesystem::copy_file(RESOURCE_LIST_TOOL, fProgram);
		fOriginal = ReadWholeFile(fProgram);
	}

	TemporaryFolder fFolder;
	std::string fProgram;
	std::vector<uint8_t> fOriginal;
};

TEST_F(ResourceToolsTest, AppendsTheWorkedBlockToALinkedExecutable)
{
	CommandResult append = RunCommand(Append(fProgram));
	ASSERT_EQ(append.exitStatus, 0) << append.output;
	// Standard error is folded in, so success must be silent on both streams.
	EXPECT_EQ(append.output, "");

	ResourceFile file;
	ResourceResult result = ReadResourceFile(fProgram, &file);
	ASSERT_TRUE(result.IsOk()) << result.message;
	// The linker puts the section header table last, so the ELF data is the
	// whole file as linked.
	EXPECT_EQ(file.layout.elfEnd, fOriginal.size());
	// Rounds up to a multiple of 8: a size of 1001 would give 1008, and 1008 stays as it is.
	EXPECT_EQ(file.layout.resourcesOffset, (fOriginal.size() + 7) / 8 * 8);

	std::vector<uint8_t> bytes = ReadWholeFile(fProgram);
	uint64_t offset = file.layout.resourcesOffset;
	// Fatal, because the ranges below are taken from these sizes unchecked.
	ASSERT_EQ(bytes.size(), offset + 2039);
	EXPECT_EQ(
	    DifferenceBetween(std::span(bytes).first(fOriginal.size()), fOriginal),
	    "");
	// Every byte of the padding must be zero; there are none to seven of them, depending on how
	// the linked size rounds.
	EXPECT_EQ(
	    std::count(bytes.begin() + fOriginal.size(), bytes.begin() + offset, 0),
	    int64_t(offset - fOriginal.size()));
	EXPECT_EQ(
	    DifferenceBetween(std::span(bytes).subspan(offset), WorkedBlock()), "");

	// Running the copy shows that the system still loads an executable with a block behind its ELF
	// data.
	CommandResult help = RunCommand(Quoted(fProgram) + " --help");
	EXPECT_EQ(help.exitStatus, 0) << help.output;
	EXPECT_NE(help.output.find("usage: quilvex-rsrc-list"), std::string::npos);
}

TEST_F(ResourceToolsTest, AppendingAgainChangesNothing)
{
	ASSERT_EQ(RunCommand(Append(fProgram)).exitStatus, 0);
	std::vector<uint8_t> once = ReadWholeFile(fProgram);
	CommandResult again = RunCommand(Append(fProgram));
	ASSERT_EQ(again.exitStatus, 0) << again.output;
	EXPECT_EQ(DifferenceBetween(ReadWholeFile(fProgram), once), "");
}

TEST_F(ResourceToolsTest, TheExecutableListsItsOwnResource)
{
	ASSERT_EQ(RunCommand(Append(fProgram)).exitStatus, 0);
	ResourceFile file;
	ASSERT_TRUE(ReadResourceFile(fProgram, &file).IsOk());
	// The copy is both the program that runs and the file that it reads.
	CommandResult list = RunCommand(Quoted(fProgram) + " " + Quoted(fProgram));
	ASSERT_EQ(list.exitStatus, 0) << list.output;
	EXPECT_EQ(list.output, fProgram + ": resource block at offset " +
	                           std::to_string(file.layout.resourcesOffset) +
	                           ", 2039 bytes\n"
	                           "type            id       size  name\n"
	                           "'MIMS'           1         35  BEOS:TYPE\n");
	// The built tool, which carries no block, must print the same for the file as the copy does.
	EXPECT_EQ(RunCommand(List(fProgram)).output, list.output);
}

TEST_F(ResourceToolsTest, ListingFailsWithoutABlock)
{
	// SetUp only copies the tool, so the file is a valid executable that has no block yet.
	CommandResult list = RunCommand(List(fProgram));
	EXPECT_EQ(list.exitStatus, 1);
	EXPECT_NE(list.output.find("quilvex-rsrc-list: " + fProgram +
	                           " has no resource block"),
	          std::string::npos)
	    << list.output;
}

TEST_F(ResourceToolsTest, ListingFailsOnABadBlock)
{
	ASSERT_EQ(RunCommand(Append(fProgram)).exitStatus, 0);
	std::vector<uint8_t> bytes = ReadWholeFile(fProgram);
	// The last byte of the name "BEOS:TYPE", which the checksum covers.
	bytes[bytes.size() - 2039 + 0x7E5] = 'Q';
	// The damaged copy is only read from here on, by the built tool, and never run.
	fFolder.Write("program", bytes);
	CommandResult list = RunCommand(List(fProgram));
	EXPECT_EQ(list.exitStatus, 1);
	EXPECT_NE(list.output.find("checksum"), std::string::npos) << list.output;
}

TEST_F(ResourceToolsTest, AppendingRefusesWhatItCannotWrite)
{
	std::string script = fFolder.Write("script", {'#', '!', '/', '\n'});
	CommandResult append = RunCommand(Append(script));
	// Status 1 stands for a file that was refused; wrong use of the command gives 2.
	EXPECT_EQ(append.exitStatus, 1);
	EXPECT_EQ(append.output, "quilvex-rsrc-append: " + script +
	                             ": not an ELF file: no ELF magic\n");

	append = RunCommand(Append(fFolder.File("missing")));
	EXPECT_EQ(append.exitStatus, 1);
	EXPECT_NE(append.output.find("No such file or directory"),
	          std::string::npos)
	    << append.output;
}

TEST_F(ResourceToolsTest, BothCommandsTellTheirUse)
{
	for (const char* tool : {RESOURCE_APPEND_TOOL, RESOURCE_LIST_TOOL}) {
		CommandResult bare = RunCommand(Quoted(tool));
		EXPECT_EQ(bare.exitStatus, 2);
		// Searching backwards from position 0 can match only there, so this asks that the output
		// starts with the word.
		EXPECT_EQ(bare.output.rfind("usage: ", 0), 0u) << bare.output;
		CommandResult help = RunCommand(Quoted(tool) + " --help");
		EXPECT_EQ(help.exitStatus, 0);
		// The text must be the same, while the exit status tells a request for help from a missing
		// argument.
		EXPECT_EQ(help.output, bare.output);
	}
}

} // namespace
