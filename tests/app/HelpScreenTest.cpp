// The help screen on the offscreen host: the sixteen lines at their pen
// positions over the low colour, wherever the window's size goes.
#include <gtest/gtest.h>

#include "HelpScreen.h"
#include "ViewerSession.h"

namespace {

const uint32 kWhite = 0xffffff;

bool IsInk(uint32 colour)
{
	// Antialiased black text: anything clearly darker than the background.
	return (colour & 0xff) < 0xc0 || (colour >> 8 & 0xff) < 0xc0 ||
	       (colour >> 16 & 0xff) < 0xc0;
}

// Checks that every line's ink starts at its pen and sits on its baseline,
// and that nothing but the lines is drawn.
void ExpectHelpScreen(const quilvex_testing::Frame& frame)
{
	std::vector<bool> rowHasInk(frame.height, false);
	std::vector<int32> firstInk(frame.height, frame.width);
	for (int32 y = 0; y < frame.height; y++) {
		for (int32 x = 0; x < frame.width; x++) {
			if (!IsInk(frame.Colour(x, y)))
				continue;
			rowHasInk[y] = true;
			firstInk[y] = std::min(firstInk[y], x);
		}
	}

	for (int32 y = 0; y < frame.height; y++) {
		if (!rowHasInk[y])
			continue;
		// 10-point text reaches about 10 pixels above its baseline and 3
		// below it.
		bool inLine = false;
		for (int line = 0; line < kHelpLineCount; line++) {
			int32 baseline = static_cast<int32>(kHelpLines[line].y);
			if (y >= baseline - 11 && y <= baseline + 3)
				inLine = true;
		}
		EXPECT_TRUE(inLine) << "ink outside every line at row " << y;
	}
	for (int line = 0; line < kHelpLineCount; line++) {
		int32 baseline = static_cast<int32>(kHelpLines[line].y);
		if (baseline >= frame.height)
			continue;
		int32 left = frame.width;
		for (int32 y = baseline - 11; y <= baseline; y++)
			left = std::min(left, firstInk[y]);
		EXPECT_GE(left, 10) << "line " << line + 1;
		EXPECT_LE(left, 12) << "line " << line + 1;
		// Capitals and digits stand on the baseline.
		EXPECT_TRUE(rowHasInk[baseline - 1] || rowHasInk[baseline - 2])
		    << "line " << line + 1;
	}
}

TEST(HelpScreenTest, SixteenLinesAtTheirPlacesAtEverySize)
{
	RunViewer([](ViewerSession& viewer) {
		quilvex_testing::Frame frame = viewer.Frame();
		EXPECT_EQ(frame.width, 641);
		EXPECT_EQ(frame.height, 371);
		ExpectHelpScreen(frame);
		EXPECT_EQ(frame.Colour(640, 370), kWhite);

		for (auto [width, height] :
		     {std::pair{900, 500}, std::pair{200, 120}, std::pair{641, 371}}) {
			viewer.Resize(width, height);
			frame = viewer.Frame();
			EXPECT_EQ(frame.width, width);
			EXPECT_EQ(frame.height, height);
			ExpectHelpScreen(frame);
			EXPECT_EQ(viewer.State().bitmap, nullptr)
			    << "a resize of the help screen makes no bitmap";
		}
	});
}

} // namespace
