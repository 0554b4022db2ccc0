// Faults around the window: a bitmap that cannot be had, and the window
// closed while the panel or the alert is up, or while it is still busy.
#include <gtest/gtest.h>

#include <Bitmap.h>
#include <FilePanel.h>

#include "QuilvexApp.h"
#include "QuilvexView.h"
#include "QuilvexWindow.h"
#include "SpecialFiles.h"
#include "TemporaryFolder.h"
#include "TestFiles.h"
#include "ViewerSession.h"

namespace {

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
	RunViewer([](ViewerSession& viewer) {
		for (int press = 0; press < 50; press++)
			quilvex_testing::SendKey(viewer.Window(), "Insert");
		quilvex_testing::WaitForFilePanel();
		quilvex_testing::WaitUntilIdle(viewer.Window());
		EXPECT_EQ(quilvex_testing::ShowingFilePanels(), 1);
		viewer.Close();
	});
}

TEST(WindowFaultsTest, ClosingWhileTheAlertIsUpEndsTheProgramAfterIt)
{
	TemporaryFolder folder;
	std::string socketPath = MakeSocket(folder.File("socket"));

	RunViewer([&](ViewerSession& viewer) {
		viewer.SendRef(socketPath);
		quilvex_testing::WaitForAlert();
		viewer.Close();
		quilvex_testing::PressAlertButton(0);
	});
}

TEST(WindowFaultsTest, ClosingDuringRedrawsOfALargeWindowEndsTheProgram)
{
	TemporaryFolder folder;
	std::string path = folder.File("large.raw");
	WriteWholeFile(path, PatternBytes(32 << 20, 41));
	RunViewer([&](ViewerSession& viewer) {
		viewer.Choose(path);
		viewer.Key("4");
		viewer.Resize(3000, 2000);
		for (int press = 0; press < 30; press++)
			quilvex_testing::SendKey(viewer.Window(), "Up");
		viewer.Close();
	});
}

} // namespace
