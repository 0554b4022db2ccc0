// The window and its view on the offscreen host: the image fills the view
// across resizes, the keys work from the start, a click brings the focus
// back, and the window's close ends the program.
#include <gtest/gtest.h>

#include <View.h>
#include <Window.h>

#include "QuilvexView.h"
#include "TemporaryFolder.h"
#include "TestFiles.h"
#include "ViewerSession.h"

namespace {

// Drives a running viewer through resizes, focus changes and closing keys, and compares its state
// and pixels after each step. Expected pictures are worked out from the file on disk, so the
// parameters in force at that moment count.
TEST(WindowLifecycleTest, ImageFillsTheViewAndFollowsEveryResize)
{
	TemporaryFolder folder;
	std::string path = folder.File("image.raw");
	WriteWholeFile(path, PatternBytes(4 * 1024 * 1024, 11));
	RunViewer([&](ViewerSession& viewer) {
		viewer.Choose(path);
		EXPECT_EQ(viewer.Colours(), viewer.Expected(path));

		for (auto [width, height] : {std::pair{1000, 700}, std::pair{120, 80},
		                             std::pair{1, 1}, std::pair{641, 371}}) {
			SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
			viewer.Resize(width, height);
			ViewerState state = viewer.State();
			ASSERT_NE(state.bitmap, nullptr);
			// Bounds name the first and last pixel, so a width of 1000 ends at 999 and the 1 by 1
			// view has bounds of all zeros.
			EXPECT_EQ(state.bitmapBounds,
			          BRect(0, 0, width - 1.0f, height - 1.0f));
			quilvex_testing::Frame frame = viewer.Frame();
			EXPECT_EQ(frame.width, width);
			EXPECT_EQ(frame.height, height);
			EXPECT_EQ(viewer.Colours(), viewer.Expected(path));
		}
	});
}

TEST(WindowLifecycleTest, KeysWorkAtStartAndAClickBringsTheFocusBack)
{
	RunViewer([&](ViewerSession& viewer) {
		viewer.Key("End");
		EXPECT_EQ(viewer.State().widthGuess, 2) << "focus without a click";

		// The focus is taken away under the window's lock, since the window's own thread is
		// running.
		viewer.Window()->Lock();
		viewer.View()->MakeFocus(false);
		viewer.Window()->Unlock();
		viewer.Key("End");
		// Still 2: without the focus the key does not reach the view.
		EXPECT_EQ(viewer.State().widthGuess, 2);

		quilvex_testing::SendMouseDown(viewer.Window(), BPoint(300, 200),
		                               B_SECONDARY_MOUSE_BUTTON);
		viewer.Key("End");
		// Only the press after the click counts, so the width goes from 2 to 3 and not to 4.
		EXPECT_EQ(viewer.State().widthGuess, 3);
	});
}

TEST(WindowLifecycleTest, CommandWClosesTheWindowAndEndsTheProgram)
{
	// No check follows because the close itself is the test: the viewer has to end through the
	// key.
	RunViewer([&](ViewerSession& viewer) {
		viewer.CloseWithKey("w", B_COMMAND_KEY);
	});
}

TEST(WindowLifecycleTest, CommandQQuitsTheApplication)
{
	RunViewer([&](ViewerSession& viewer) {
		viewer.CloseWithKey("q", B_COMMAND_KEY);
	});
}

} // namespace
