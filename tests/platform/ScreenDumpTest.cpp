// The screen dump: Print Screen writes screen1.png, screen2.png, ... into
// the home folder with the first number not taken, never overwrites a file,
// and reports a failure in one line.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

#include "TestApplication.h"

namespace {

// Each test points HOME at a fresh folder, sends the Print key to a shown window, and judges the
// dump by the files in that folder or by the text on standard error. The folder is removed again
// after each test.
const std::string kPngSignature = "\x89PNG\r\n\x1a\n";

std::string ReadFile(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(file),
	                   std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path)
{
	struct stat status;
	return stat(path.c_str(), &status) == 0;
}

class ScreenDumpTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// mkdtemp() writes the final name over the X's, so this must be a writable array.
		char folder[] = "/tmp/quilvex-dump-XXXXXX";
		ASSERT_NE(mkdtemp(folder), nullptr);
		fHome = folder;
		setenv("HOME", fHome.c_str(), 1);
	}

	void TearDown() override
	{
		std::string command = "rm -rf " + fHome;
		EXPECT_EQ(system(command.c_str()), 0);
	}

	std::string fHome;
};

TEST_F(ScreenDumpTest, PrintScreenTakesTheFirstFreeNumberAndOverwritesNothing)
{
	std::string kept = fHome + "/screen1.png";
	{
		std::ofstream file(kept);
		file << "not a dump";
	}
	RunWithWindow([&](BWindow* window, RecordingView* view) {
		quilvex_testing::SendKey(window, "Print");
		quilvex_testing::SendKey(window, "Print");
		quilvex_testing::WaitUntilIdle(window);
		// The view, which records its keys, saw neither press: the dump key is not passed on to
		// it.
		EXPECT_TRUE(Locked(window, [&] { return view->keys.empty(); }));
	});
	EXPECT_EQ(ReadFile(kept), "not a dump");
	for (const char* name : {"/screen2.png", "/screen3.png"}) {
		SCOPED_TRACE(name);
		std::string dump = ReadFile(fHome + name);
		// ReadFile() gives an empty string for a file that cannot be opened, so a missing dump
		// fails here too.
		EXPECT_EQ(dump.substr(0, kPngSignature.size()), kPngSignature);
	}
	EXPECT_FALSE(Exists(fHome + "/screen4.png"));
}

TEST_F(ScreenDumpTest, FailureToWriteIsOneLineOnStandardError)
{
	// This folder is not created, so no file can be made in it.
	setenv("HOME", (fHome + "/missing").c_str(), 1);
	RunWithWindow([&](BWindow* window, RecordingView*) {
		testing::internal::CaptureStderr();
		quilvex_testing::SendKey(window, "Print");
		std::string output = testing::internal::GetCapturedStderr();
		EXPECT_NE(output.find("screen dump"), std::string::npos) << output;
		EXPECT_NE(output.find("/missing/screen1.png"), std::string::npos)
		    << output;
		// With empty output, find() returns npos and size() - 1 wraps round to the same value, so
		// the check below would pass.
		ASSERT_FALSE(output.empty());
		EXPECT_EQ(output.find('\n'), output.size() - 1) << output;
		EXPECT_TRUE(quilvex_testing::IsShowing(window));
	});
}

} // namespace
