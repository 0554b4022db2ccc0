// The drawing calls as the presented frame shows them: a new view's state,
// the erase before Draw, FillRect with the low colour, DrawBitmap at the pen
// and clipped, and DrawString in the high colour from the pen onwards.
#include <gtest/gtest.h>

#include <Bitmap.h>

#include <functional>

#include "TestApplication.h"

namespace {

const uint32 kWhite = 0xffffff;
const uint32 kRed = 0xff0000;
const uint32 kGreen = 0x00ff00;
const uint32 kBlue = 0x0000ff;
const rgb_color kRedColor = {255, 0, 0, 255};
const rgb_color kGreenColor = {0, 255, 0, 255};
const rgb_color kBlueColor = {0, 0, 255, 255};

struct SideBySide
{
	RecordingView* left = nullptr;
	RecordingView* right = nullptr;
};

// Two views that share the window: (0, 0)-(319, 370) and (320, 0)-(640, 370).
void ShowSideBySide(SideBySide* views)
{
	BWindow* window = new BWindow(kTestFrame, kTestTitle, B_TITLED_WINDOW, 0);
	views->left = new RecordingView(BRect(0, 0, 319, 370));
	views->right = new RecordingView(BRect(320, 0, 640, 370));
	window->AddChild(views->left);
	window->AddChild(views->right);
	window->Show();
}

void RunSideBySide(const std::function<void(BWindow*, SideBySide&)>& script)
{
	SideBySide views;
	TestApplication app([&] { ShowSideBySide(&views); });
	RunOnTestWindow(app, [&](BWindow* window) { script(window, views); });
}

// How many pixels of the rectangle (inclusive edges) have the colour.
int32 CountColour(const quilvex_testing::Frame& frame, BRect rect,
                  uint32 colour)
{
	int32 count = 0;
	for (int32 y = int32(rect.top); y <= int32(rect.bottom); y++) {
		for (int32 x = int32(rect.left); x <= int32(rect.right); x++)
			count += frame.Colour(x, y) == colour ? 1 : 0;
	}
	return count;
}

TEST(DrawingTest, NewViewIsBlackOnWhiteWithThePenAtTheOrigin)
{
	RecordingView view(BRect(0, 0, 9, 9));
	rgb_color black = {0, 0, 0, 255};
	rgb_color white = {255, 255, 255, 255};
	EXPECT_EQ(view.HighColor(), black);
	EXPECT_EQ(view.LowColor(), white);
	EXPECT_EQ(view.ViewColor(), white);
	EXPECT_EQ(view.PenLocation(), BPoint(0, 0));
	EXPECT_EQ(view.Bounds(), BRect(0, 0, 9, 9));

	// Drawn without a Draw of its own, a new view is its white view colour.
	RunSideBySide([](BWindow* window, SideBySide& views) {
		quilvex_testing::Frame frame = Drawn(window, views.left, nullptr);
		EXPECT_EQ(CountColour(frame, BRect(0, 0, 640, 370), kWhite), 641 * 371);
	});
}

TEST(DrawingTest, ViewsAreErasedToTheirViewColourUnlessTransparent)
{
	RunSideBySide([](BWindow* window, SideBySide& views) {
		window->Lock();
		views.left->SetViewColor(kGreenColor);
		views.right->SetViewColor(kRedColor);
		window->Unlock();
		// Every frame buffer that the window takes turns with holds red on
		// the right by then.
		for (int update = 0; update < 4; update++)
			Drawn(window, views.right, nullptr);

		window->Lock();
		views.right->SetViewColor(B_TRANSPARENT_COLOR);
		window->Unlock();
		// The erase comes before Draw: Draw paints over the view colour.
		quilvex_testing::Frame frame =
		    Drawn(window, views.left, [](RecordingView* view) {
			    view->SetLowColor(kBlueColor);
			    view->FillRect(BRect(0, 0, 159, 370), B_SOLID_LOW);
		    });
		EXPECT_EQ(CountColour(frame, BRect(0, 0, 159, 370), kBlue), 160 * 371);
		EXPECT_EQ(CountColour(frame, BRect(160, 0, 319, 370), kGreen),
		          160 * 371);
		// The transparent view drew nothing and was not erased.
		EXPECT_EQ(CountColour(frame, BRect(320, 0, 640, 370), kRed), 321 * 371);
		EXPECT_GT(Locked(window, [&] { return views.right->drawCount; }), 0);
	});
}

TEST(DrawingTest, FillRectCoversItsInclusiveEdgesClippedToTheView)
{
	RunSideBySide([](BWindow* window, SideBySide& views) {
		quilvex_testing::Frame frame =
		    Drawn(window, views.right, [](RecordingView* view) {
			    view->SetLowColor(kRedColor);
			    view->SetHighColor(kGreenColor);
			    view->FillRect(BRect(10, 10, 19, 14), B_SOLID_LOW);
			    view->FillRect(BRect(30, 10, 30, 10), B_SOLID_HIGH);
			    // Reaches into the left view and out of the window.
			    view->FillRect(BRect(-50, 100, 1000, 100), B_SOLID_LOW);
		    });
		// The right view starts at x = 320 of the window.
		EXPECT_EQ(CountColour(frame, BRect(330, 10, 339, 14), kRed), 50);
		EXPECT_EQ(frame.Colour(329, 10), kWhite);
		EXPECT_EQ(frame.Colour(340, 10), kWhite);
		EXPECT_EQ(frame.Colour(330, 15), kWhite);
		EXPECT_EQ(frame.Colour(350, 10), kGreen);
		EXPECT_EQ(frame.Colour(351, 10), kWhite);
		EXPECT_EQ(CountColour(frame, BRect(320, 100, 640, 100), kRed), 321);
		EXPECT_EQ(CountColour(frame, BRect(0, 100, 319, 100), kWhite), 320);
	});
}

TEST(DrawingTest, DrawBitmapCopiesUnscaledAtThePenClippedToTheView)
{
	// Each pixel tells its own place: red is x, green is y.
	BBitmap bitmap(BRect(0, 0, 39, 19), B_RGB32);
	ASSERT_TRUE(bitmap.IsValid());
	for (int32 y = 0; y < 20; y++) {
		uint32* row = reinterpret_cast<uint32*>(
		    static_cast<uint8*>(bitmap.Bits()) + y * bitmap.BytesPerRow());
		for (int32 x = 0; x < 40; x++)
			row[x] = uint32(x) << 16 | uint32(y) << 8 | 0x55;
	}

	RunSideBySide([&](BWindow* window, SideBySide& views) {
		quilvex_testing::Frame frame =
		    Drawn(window, views.left, [&](RecordingView* view) {
			    view->MovePenTo(105, 207);
			    view->DrawBitmap(&bitmap);
			    // Only ten columns fit before the right view begins.
			    view->MovePenTo(310, 100);
			    view->DrawBitmap(&bitmap);
			    view->MovePenTo(-3, -2);
			    view->DrawBitmap(&bitmap);
		    });
		EXPECT_EQ(frame.Colour(105, 207), 0x55u);
		EXPECT_EQ(frame.Colour(105 + 39, 207 + 19),
		          39u << 16 | 19u << 8 | 0x55);
		EXPECT_EQ(frame.Colour(105 + 10, 207 + 3), 10u << 16 | 3u << 8 | 0x55);
		EXPECT_EQ(frame.Colour(105 + 40, 207 + 19), kWhite);
		EXPECT_EQ(frame.Colour(105 + 39, 207 + 20), kWhite);
		EXPECT_EQ(frame.Colour(104, 207), kWhite);
		EXPECT_EQ(frame.Colour(319, 100), 9u << 16 | 0u << 8 | 0x55);
		EXPECT_EQ(frame.Colour(320, 100), kWhite);
		EXPECT_EQ(frame.Colour(0, 0), 3u << 16 | 2u << 8 | 0x55);
		// The pen stays where it was put.
		EXPECT_EQ(Locked(window, [&] { return views.left->PenLocation(); }),
		          BPoint(-3, -2));
	});
}

// Copies of a megabyte and more take another road into the frame; rows of
// 1001 pixels start at every alignment.
TEST(DrawingTest, LargeBitmapsAreCopiedExactlyAtAnyAlignment)
{
	const int32 width = 1001;
	const int32 height = 700;
	BBitmap bitmap(BRect(0, 0, width - 1, height - 1), B_RGB32);
	ASSERT_TRUE(bitmap.IsValid());
	auto pattern = [](int32 x, int32 y) {
		return uint32(y * 4099 + x * 7) & 0xffffff;
	};
	for (int32 y = 0; y < height; y++) {
		uint32* row = reinterpret_cast<uint32*>(
		    static_cast<uint8*>(bitmap.Bits()) + y * bitmap.BytesPerRow());
		for (int32 x = 0; x < width; x++)
			row[x] = pattern(x, y);
	}

	RunWithWindow([&](BWindow* window, RecordingView* view) {
		quilvex_testing::ResizeWindow(window, width, height);
		quilvex_testing::WaitUntilIdle(window);
		for (BPoint pen : {BPoint(0, 0), BPoint(1, 2), BPoint(-3, -1)}) {
			SCOPED_TRACE(testing::Message() << pen.x << "," << pen.y);
			quilvex_testing::Frame frame =
			    Drawn(window, view, [&](RecordingView* drawing) {
				    drawing->MovePenTo(pen);
				    drawing->DrawBitmap(&bitmap);
			    });
			ASSERT_EQ(frame.width, width);
			ASSERT_EQ(frame.height, height);
			int64 wrong = 0;
			for (int32 y = 0; y < height; y++) {
				for (int32 x = 0; x < width; x++) {
					int32 fromX = x - int32(pen.x);
					int32 fromY = y - int32(pen.y);
					bool covered = fromX >= 0 && fromX < width && fromY >= 0 &&
					               fromY < height;
					uint32 expected = covered ? pattern(fromX, fromY) : kWhite;
					wrong += frame.Colour(x, y) != expected;
				}
			}
			EXPECT_EQ(wrong, 0);
		}
	});
}

TEST(DrawingTest, DrawStringDrawsFromThePenInTheHighColourAndMovesIt)
{
	RunSideBySide([](BWindow* window, SideBySide& views) {
		BPoint afterFirst;
		BPoint afterSecond;
		quilvex_testing::Frame frame =
		    Drawn(window, views.left, [&](RecordingView* view) {
			    view->SetLowColor(kRedColor);
			    view->FillRect(BRect(0, 0, 319, 59), B_SOLID_LOW);
			    view->SetHighColor(kBlueColor);
			    view->MovePenTo(10, 30);
			    view->DrawString("Hello");
			    afterFirst = view->PenLocation();
			    view->DrawString("Hello", nullptr);
			    afterSecond = view->PenLocation();
		    });
		// DejaVu Sans at 10 points and 96 dpi sets "Hello" about 34 pixels
		// wide; the baseline stays.
		float advance = afterFirst.x - 10;
		EXPECT_GT(advance, 31);
		EXPECT_LT(advance, 37);
		EXPECT_EQ(afterFirst.y, 30);
		EXPECT_FLOAT_EQ(afterSecond.x - afterFirst.x, advance);

		// Blue glyphs on the red that DrawString did not erase, above the
		// baseline ("Hello" has no descender) and within the advance.
		int32 blue = 0;
		int32 outside = 0;
		for (int32 y = 0; y < 60; y++) {
			for (int32 x = 0; x < 320; x++) {
				uint32 colour = frame.Colour(x, y);
				if (colour == kRed)
					continue;
				bool inText =
				    x >= 10 && x <= afterSecond.x + 1 && y >= 16 && y <= 30;
				outside += inText ? 0 : 1;
				blue += (colour & 0xff) >= 0x80 ? 1 : 0;
				// Antialiased edges blend blue into red, never green.
				EXPECT_EQ(colour & 0x00ff00, 0u) << x << ", " << y;
			}
		}
		EXPECT_GT(blue, 40);
		EXPECT_EQ(outside, 0);
		EXPECT_EQ(CountColour(frame, BRect(0, 0, 319, 15), kRed), 320 * 16);
	});
}

} // namespace
