// A window whose frame cannot be had at its size says so in a band at its
// top, over the plain colour of the rest, and draws its views again once a
// frame of its size can be had.
#include <gtest/gtest.h>

#include "TestApplication.h"

namespace {

const uint32 kWhite = 0xffffff;

// Far more memory than the machine has: no frame of this size can be had.
const int32 kAbsurdSide = 200000;

int32 CountInk(const quilvex_testing::Frame& frame)
{
	int32 ink = 0;
	for (int32 y = 0; y < frame.height; y++) {
		for (int32 x = 0; x < frame.width; x++) {
			uint32 colour = frame.Colour(x, y);
			// Dark text only: the band is white around it.
			if (colour != kWhite && (colour & 0xff) < 0x80)
				ink++;
		}
	}
	return ink;
}

TEST(FrameMemoryTest, WindowWithoutFrameMemorySaysSoUntilAFrameCanBeHad)
{
	RunWithWindow([](BWindow* window, RecordingView* view) {
		quilvex_testing::ResizeWindow(window, kAbsurdSide, kAbsurdSide);
		quilvex_testing::WaitUntilIdle(window);
		quilvex_testing::Frame notice = quilvex_testing::PresentedFrame(window);
		EXPECT_GT(notice.width, 0);
		EXPECT_LE(notice.width, 480);
		EXPECT_GT(notice.height, 0);
		EXPECT_LE(notice.height, 40);
		EXPECT_GT(CountInk(notice), 100);

		int32 draws = Locked(window, [&] { return view->drawCount; });
		quilvex_testing::ResizeWindow(window, 300, 200);
		quilvex_testing::WaitUntilIdle(window);
		quilvex_testing::Frame drawn = quilvex_testing::PresentedFrame(window);
		EXPECT_EQ(drawn.width, 300);
		EXPECT_EQ(drawn.height, 200);
		EXPECT_EQ(CountInk(drawn), 0);
		EXPECT_GT(Locked(window, [&] { return view->drawCount; }), draws);
	});
}

} // namespace
