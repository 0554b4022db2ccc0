// Faults around the window: a bitmap that cannot be had, and the window
// closed while the panel or the alert is up, or while it is still busy.
#include <gtest/gtest.h>

#include <Application.h>
#include <Bitmap.h>
#include <FilePanel.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "QuilvexApp.h"
#include "QuilvexView.h"
#include "QuilvexWindow.h"
#include "SpecialFiles.h"
#include "TemporaryFolder.h"
#include "TestFiles.h"
#include "ViewerSession.h"

namespace {

// The viewer's application, which answers a request to quit as the viewer's
// does but ends only once the script lets it: the script can then look at
// what is left on screen after the window has gone, while the host still
// runs.
class ApplicationThatEndsWhenLet : public QuilvexApp
{
public:
	bool QuitRequested() override
	{
		bool agreed = QuilvexApp::QuitRequested();
		fAsked = true;
		return agreed && fLet;
	}

	// Waits until the window has asked the application to quit and is gone
	// with its views.
	void WaitUntilTheWindowHasGone()
	{
		std::chrono::steady_clock::time_point deadline =
		    std::chrono::steady_clock::now() + std::chrono::seconds(30);
		while (!fAsked || CountWindows() != 0) {
			if (std::chrono::steady_clock::now() > deadline) {
				LetItEnd();
				quilvex_testing::Fail("the window did not go");
			}
			std::this_thread::sleep_for(std::chrono::milliseconds(5));
		}
	}

	// Asks again, and this time the application quits.
	void LetItEnd()
	{
		fLet = true;
		be_app_messenger.SendMessage(B_QUIT_REQUESTED);
	}

private:
	std::atomic<bool> fAsked{false};
	std::atomic<bool> fLet{false};
};

TEST(WindowFaultsTest, BitmapThatCannotBeHadIsReplacedByTheNextResize)
{
	// The hooks run in the test's thread on a window that is never shown.
	QuilvexApp app;
	QuilvexWindow* window = new QuilvexWindow();
	QuilvexView* view = new QuilvexView(window->Bounds());
	window->AddChild(view);
	window->DisplayBitmap = new BBitmap(view->Bounds(), B_RGB32);

	// Far more memory than a bitmap may have.
	view->FrameResized(29999, 29999);
	ASSERT_NE(window->DisplayBitmap, nullptr);
	EXPECT_FALSE(window->DisplayBitmap->IsValid());
	// The decoder writes nothing into a bitmap without memory.
	view->FillBitmapWithData(window->DisplayBitmap);

	view->FrameResized(99, 49);
	ASSERT_NE(window->DisplayBitmap, nullptr);
	EXPECT_TRUE(window->DisplayBitmap->IsValid());
	EXPECT_EQ(window->DisplayBitmap->Bounds(), BRect(0, 0, 99, 49));
	window->Quit();
}

TEST(WindowFaultsTest, ViewWhoseBitmapCannotBeHadSaysSoUntilTheNextResize)
{
	TemporaryFolder folder;
	std::string path = folder.File("picture.raw");
	WriteWholeFile(path, PatternBytes(1 << 20, 43));
	RunViewer([&](ViewerSession& viewer) {
		viewer.Choose(path);
		// What a resize leaves behind when the new bitmap's memory cannot
		// be had; the view keeps its size.
		viewer.Window()->Lock();
		viewer.View()->FrameResized(29999, 29999);
		viewer.Window()->Unlock();
		quilvex_testing::WaitUntilIdle(viewer.Window());

		// One line of text where the help screen's first line stands, on
		// white: nothing of the picture is left, and nothing is black.
		quilvex_testing::Frame frame = viewer.Frame();
		int32 ink = 0;
		int32 elsewhere = 0;
		for (int32 y = 0; y < frame.height; y++) {
			for (int32 x = 0; x < frame.width; x++) {
				if (frame.Colour(x, y) == 0xffffff)
					continue;
				bool inLine = x >= 10 && y >= 18 && y <= 34;
				(inLine ? ink : elsewhere)++;
			}
		}
		EXPECT_GT(ink, 100);
		EXPECT_EQ(elsewhere, 0);

		viewer.Resize(300, 200);
		EXPECT_EQ(viewer.Colours(), viewer.Expected(path));
	});
}

TEST(WindowFaultsTest, ClosingWhileThePanelIsOpenEndsTheProgram)
{
	ApplicationThatEndsWhenLet app;
	RunViewer(app, [&](ViewerSession& viewer) {
		for (int press = 0; press < 50; press++)
			quilvex_testing::SendKey(viewer.Window(), "Insert");
		quilvex_testing::WaitForFilePanel();
		quilvex_testing::WaitUntilIdle(viewer.Window());
		EXPECT_EQ(quilvex_testing::ShowingFilePanels(), 1);
		viewer.Close();

		// The panel goes with the window, not only with the program.
		app.WaitUntilTheWindowHasGone();
		EXPECT_FALSE(quilvex_testing::IsShowing(viewer.Window()));
		EXPECT_EQ(quilvex_testing::ShowingFilePanels(), 0);
		app.LetItEnd();
	});
}

TEST(WindowFaultsTest, ClosingWhileTheAlertIsUpEndsTheProgramAfterIt)
{
	TemporaryFolder folder;
	std::string socketPath = MakeSocket(folder.File("socket"));

	ApplicationThatEndsWhenLet app;
	RunViewer(app, [&](ViewerSession& viewer) {
		viewer.SendRef(socketPath);
		quilvex_testing::WaitForAlert();
		viewer.Close();
		// The alert holds the window's thread, and with it the close.
		EXPECT_EQ(quilvex_testing::ShowingAlerts(), 1);
		EXPECT_TRUE(quilvex_testing::IsShowing(viewer.Window()));

		quilvex_testing::PressAlertButton(0);
		app.WaitUntilTheWindowHasGone();
		EXPECT_FALSE(quilvex_testing::IsShowing(viewer.Window()));
		EXPECT_EQ(quilvex_testing::ShowingAlerts(), 0);
		app.LetItEnd();
	});
}

TEST(WindowFaultsTest, ClosingDuringRedrawsOfALargeWindowEndsTheProgram)
{
	TemporaryFolder folder;
	std::string path = folder.File("large.raw");
	WriteWholeFile(path, PatternBytes(32 << 20, 41));
	ApplicationThatEndsWhenLet app;
	RunViewer(app, [&](ViewerSession& viewer) {
		viewer.Choose(path);
		viewer.Key("4");
		viewer.Resize(3000, 2000);
		for (int press = 0; press < 30; press++)
			quilvex_testing::SendKey(viewer.Window(), "Up");
		viewer.Close();

		app.WaitUntilTheWindowHasGone();
		EXPECT_FALSE(quilvex_testing::IsShowing(viewer.Window()));
		app.LetItEnd();
	});
}

} // namespace
