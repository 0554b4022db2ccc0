// A scaled display, through Qt's own scale factor on the offscreen platform:
// each view pixel is a block of device pixels as wide as the whole part of
// the scale, the window's bounds are its device pixels over that block, the
// mouse is reported in view pixels, and text keeps its size on the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "TemporaryFolder.h"
#include "TestApplication.h"

namespace {

const uint32 kWhite = 0xffffff;

struct ScaleCase
{
	const char* factor;
	int32 block;
	// The view of the 641 x 371 test window, in view pixels.
	int32 width;
	int32 height;
};

// Sets Qt's scale factor for the applications that a test runs.
class ScaledDisplay
{
public:
	explicit ScaledDisplay(const char* factor)
	{
		setenv("QT_SCALE_FACTOR", factor, 1);
	}
	~ScaledDisplay() { unsetenv("QT_SCALE_FACTOR"); }
};

// The rows of the frame that hold ink (anything not white).
std::pair<int32, int32> InkRows(const quilvex_testing::Frame& frame)
{
	int32 top = -1;
	int32 bottom = -1;
	for (int32 y = 0; y < frame.height; y++) {
		for (int32 x = 0; x < frame.width; x++) {
			if (frame.Colour(x, y) != kWhite) {
				if (top < 0)
					top = y;
				bottom = y;
				break;
			}
		}
	}
	return {top, bottom};
}

TEST(DisplayScaleTest, TheViewHoldsTheDevicePixelsOverTheBlock)
{
	// 641 x 371 logical pixels are the device pixels 641 x 371 times the
	// scale, rounded: 962 x 557 at 1.5, each a view pixel of its own.
	const ScaleCase cases[] = {
	    {"1", 1, 641, 371},     {"1.25", 1, 801, 464}, {"1.5", 1, 962, 557},
	    {"1.75", 1, 1122, 649}, {"2", 2, 641, 371},    {"2.5", 2, 801, 464},
	    {"3", 3, 641, 371},
	};
	for (const ScaleCase& test : cases) {
		SCOPED_TRACE(std::string("scale ") + test.factor);
		ScaledDisplay display(test.factor);
		double scale = std::stod(test.factor);
		RunWithWindow([&](BWindow* window, RecordingView* view) {
			quilvex_testing::WaitUntilIdle(window);
			BRect bounds(0, 0, test.width - 1, test.height - 1);
			EXPECT_EQ(Locked(window, [&] { return window->Bounds(); }), bounds);
			EXPECT_EQ(Locked(window, [&] { return view->Bounds(); }), bounds);
			quilvex_testing::Frame frame =
			    quilvex_testing::PresentedFrame(window);
			EXPECT_EQ(frame.width, test.width);
			EXPECT_EQ(frame.height, test.height);

			// A point of the window's logical pixels, in view pixels.
			quilvex_testing::SendMouseDown(window, BPoint(100, 60));
			quilvex_testing::WaitUntilIdle(window);
			BPoint where =
			    Locked(window, [&] { return view->mouseDowns; }).back();
			EXPECT_NEAR(where.x, 100 * scale / test.block, 0.01);
			EXPECT_NEAR(where.y, 60 * scale / test.block, 0.01);

			// A window resized follows the same rule.
			quilvex_testing::ResizeWindow(window, 400, 300);
			quilvex_testing::WaitUntilIdle(window);
			int32 width = static_cast<int32>(std::lround(400 * scale));
			int32 height = static_cast<int32>(std::lround(300 * scale));
			EXPECT_EQ(Locked(window, [&] { return view->resizes.back(); }),
			          BPoint(width / test.block - 1, height / test.block - 1));
		});
	}
}

// The text's height on the screen is its height at 1x times the scale: in
// view pixels, times the scale over the block; it lies where the pen would
// put it at 1x, and the pen moves on by about as much as at 1x, in view
// pixels over the text scale.
struct DrawnText
{
	std::pair<int32, int32> inkRows;
	float penAfter;
};

DrawnText TextAt(const char* factor)
{
	ScaledDisplay display(factor);
	DrawnText drawn;
	RunWithWindow([&](BWindow* window, RecordingView* view) {
		quilvex_testing::WaitUntilIdle(window);
		quilvex_testing::Frame frame =
		    Drawn(window, view, [](RecordingView* drawing) {
			    drawing->FillRect(drawing->Bounds(), B_SOLID_LOW);
			    drawing->MovePenTo(10, 100);
			    drawing->DrawString("Hd", nullptr);
		    });
		drawn.inkRows = InkRows(frame);
		drawn.penAfter = Locked(window, [&] { return view->PenLocation().x; });
	});
	return drawn;
}

TEST(DisplayScaleTest, TextKeepsItsSizeAndPlaceOnTheScreen)
{
	DrawnText single = TextAt("1");
	ASSERT_GE(single.inkRows.first, 0);
	int32 singleHeight = single.inkRows.second - single.inkRows.first + 1;
	for (auto [factor, textScale] :
	     {std::pair{"1.25", 1.25}, std::pair{"1.5", 1.5},
	      std::pair{"1.75", 1.75}, std::pair{"2", 1.0}, std::pair{"2.5", 1.25},
	      std::pair{"3", 1.0}}) {
		SCOPED_TRACE(std::string("scale ") + factor);
		DrawnText scaled = TextAt(factor);
		ASSERT_GE(scaled.inkRows.first, 0);
		int32 height = scaled.inkRows.second - scaled.inkRows.first + 1;
		EXPECT_NEAR(height, singleHeight * textScale, 2);
		// The baseline at 100 logical pixels.
		EXPECT_NEAR(scaled.inkRows.second, 100 * textScale, 2);
		EXPECT_NEAR(scaled.penAfter, single.penAfter, 1.5);
	}
}

} // namespace

namespace {

// Two screens side by side, at 1x and at 1.5x. The scales are Qt's own, by
// screen, which reach the windows on each screen: the offscreen platform's
// own "dpr" of a screen does under Qt 6.4, but under Qt 6.8 a window there
// keeps a ratio of 1 on any screen.
class TwoScreens
{
public:
	TwoScreens() : fPath(fFolder.File("screens.json"))
	{
		FILE* file = fopen(fPath.c_str(), "w");
		fputs("{\"screens\": ["
		      "{\"name\": \"single\", \"x\": 0, \"y\": 0, \"width\": 1920, "
		      "\"height\": 1080},"
		      "{\"name\": \"larger\", \"x\": 1920, \"y\": 0, \"width\": 1920, "
		      "\"height\": 1080}]}",
		      file);
		fclose(file);
		setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + fPath).c_str(), 1);
		setenv("QT_SCREEN_SCALE_FACTORS", "single=1;larger=1.5", 1);
	}
	~TwoScreens()
	{
		unsetenv("QT_SCREEN_SCALE_FACTORS");
		setenv("QT_QPA_PLATFORM", "offscreen", 1);
	}

private:
	TemporaryFolder fFolder;
	std::string fPath;
};

// Moved onto the screen at 1.5x and back, the window is told its new size
// each time, and draws it.
TEST(DisplayScaleTest, AWindowMovedToAScreenOfAnotherScaleFollowsIt)
{
	TwoScreens screens;
	RunWithWindow([&](BWindow* window, RecordingView* view) {
		const std::pair<BPoint, BPoint> moves[] = {
		    {BPoint(2000, 30), BPoint(961, 556)},
		    {BPoint(30, 30), BPoint(640, 370)},
		};
		for (auto [where, size] : moves) {
			SCOPED_TRACE(testing::Message() << "at " << where.x);
			quilvex_testing::MoveWindow(window, int32(where.x), int32(where.y));
			quilvex_testing::WaitUntilIdle(window);
			// A window never told a size fails here rather than reading
			// past the end of its sizes.
			std::vector<BPoint> resizes =
			    Locked(window, [&] { return view->resizes; });
			ASSERT_FALSE(resizes.empty());
			EXPECT_EQ(resizes.back(), size);
			EXPECT_EQ(Locked(window, [&] { return view->Bounds(); }),
			          BRect(0, 0, size.x, size.y));
			quilvex_testing::Frame frame =
			    quilvex_testing::PresentedFrame(window);
			EXPECT_EQ(frame.width, int32(size.x) + 1);
			EXPECT_EQ(frame.height, int32(size.y) + 1);
		}
	});
}

} // namespace
