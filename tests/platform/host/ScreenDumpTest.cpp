// The screen dump: Print Screen writes screen1.png, screen2.png, ... into
// the home folder with the first number not taken, never overwrites a file,
// and reports a failure in one line and a stop alert.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

#include "TemporaryFolder.h"
#include "TestApplication.h"

namespace {

const std::string kPngSignature = "\x89PNG\r\n\x1a\n";

std::string ReadFile(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(file),
	                   std::istreambuf_iterator<char>());
}

// The lines of the output without the notes of Qt's offscreen platform,
// which it writes when the alert shows.
std::string WithoutOffscreenNotes(const std::string& output)
{
	std::string kept;
	size_t start = 0;
	while (start < output.size()) {
		size_t end = output.find('\n', start);
		end = end == std::string::npos ? output.size() : end + 1;
		std::string line = output.substr(start, end - start);
		if (line.rfind("This plugin does not support", 0) != 0)
			kept += line;
		start = end;
	}
	return kept;
}

bool Exists(const std::string& path)
{
	struct stat status;
	return stat(path.c_str(), &status) == 0;
}

class ScreenDumpTest : public testing::Test
{
protected:
	void SetUp() override { setenv("HOME", fHome.c_str(), 1); }

	TemporaryFolder fHomeFolder;
	const std::string fHome = fHomeFolder.Path();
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
		EXPECT_TRUE(Locked(window, [&] { return view->keys.empty(); }));
		// A dump that was written changes nothing on screen.
		EXPECT_EQ(quilvex_testing::ShowingAlerts(), 0);
	});
	EXPECT_EQ(ReadFile(kept), "not a dump");
	for (const char* name : {"/screen2.png", "/screen3.png"}) {
		SCOPED_TRACE(name);
		std::string dump = ReadFile(fHome + name);
		EXPECT_EQ(dump.substr(0, kPngSignature.size()), kPngSignature);
	}
	EXPECT_FALSE(Exists(fHome + "/screen4.png"));
}

// Offscreen no screen holds the window's frame, and the dump lays it over
// the picture of the screen where the window is.
TEST_F(ScreenDumpTest, TheDumpShowsTheWindowsFrameAtItsPlace)
{
	RunWithWindow([&](BWindow* window, RecordingView* view) {
		window->Lock();
		view->onDraw = [](RecordingView* drawing) {
			drawing->SetLowColor(rgb_color{200, 0, 0, 255});
			drawing->FillRect(drawing->Bounds(), B_SOLID_LOW);
		};
		view->Invalidate();
		window->Unlock();
		quilvex_testing::WaitUntilIdle(window);
		quilvex_testing::SendKey(window, "Print");
		quilvex_testing::WaitUntilIdle(window);
	});
	QImage dump(QString::fromStdString(fHome + "/screen1.png"));
	ASSERT_FALSE(dump.isNull());
	const QColor red(200, 0, 0);
	// The content area is (30, 30)-(670, 400).
	EXPECT_EQ(dump.pixelColor(30, 30), red);
	EXPECT_EQ(dump.pixelColor(670, 400), red);
	EXPECT_NE(dump.pixelColor(29, 30), red);
	EXPECT_NE(dump.pixelColor(671, 400), red);
}

TEST_F(ScreenDumpTest, AFailureIsOneLineOnStandardErrorAndAStopAlert)
{
	setenv("HOME", (fHome + "/missing").c_str(), 1);
	RunWithWindow([&](BWindow* window, RecordingView*) {
		testing::internal::CaptureStderr();
		quilvex_testing::SendKey(window, "Print");
		// The window takes the key and has the host write the dump, which
		// reports its failure and then shows the alert.
		quilvex_testing::AlertRecord alert = quilvex_testing::WaitForAlert();
		std::string output =
		    WithoutOffscreenNotes(testing::internal::GetCapturedStderr());
		EXPECT_NE(output.find("screen dump"), std::string::npos) << output;
		EXPECT_NE(output.find("/missing/screen1.png"), std::string::npos)
		    << output;
		ASSERT_FALSE(output.empty());
		EXPECT_EQ(output.find('\n'), output.size() - 1) << output;

		EXPECT_EQ(alert.title, "Screen Dump");
		EXPECT_EQ(alert.text, "Unable to write the screen dump " + fHome +
		                          "/missing/screen1.png (No such file or "
		                          "directory).");
		std::vector<std::string> ok = {"OK"};
		EXPECT_EQ(alert.buttons, ok);
		EXPECT_EQ(alert.type, B_STOP_ALERT);
		quilvex_testing::PressAlertButton(0);
		EXPECT_TRUE(quilvex_testing::IsShowing(window));
		// The window goes on taking keys.
		quilvex_testing::SendKey(window, "Print");
		quilvex_testing::WaitForAlert();
		quilvex_testing::PressAlertButton(0);
	});
}

} // namespace
