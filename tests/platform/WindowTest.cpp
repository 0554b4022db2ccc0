// A window on the host: its content area is exactly its frame, it shows
// what its views drew, and it is hidden until its first Show().
#include <gtest/gtest.h>

#include "TestApplication.h"

namespace {

TEST(WindowTest, ContentAreaIsTheFrameInScreenCoordinates)
{
	RunWithWindow([](BWindow* window, RecordingView*) {
		quilvex_testing::Frame frame = quilvex_testing::PresentedFrame(window);
		EXPECT_EQ(frame.width, 641);
		EXPECT_EQ(frame.height, 371);
		EXPECT_EQ(Locked(window, [&] { return window->Bounds(); }),
		          BRect(0, 0, 640, 370));
		EXPECT_EQ(Locked(window, [&] { return window->Frame(); }), kTestFrame);
		EXPECT_TRUE(quilvex_testing::IsShowing(window));
	});
}

} // namespace
