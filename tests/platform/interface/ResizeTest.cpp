// Resizes: the window takes the newest of the sizes queued for it, moves its
// views' edges by their resizing modes, tells the views that asked, and
// draws the new size before the frame goes out.
#include <gtest/gtest.h>

#include <Messenger.h>

#include "TestApplication.h"

namespace {

const uint32 kHold = 'hold';

class HoldingView : public RecordingView
{
public:
	HoldingView(BRect frame, uint32 flags)
	    : RecordingView(frame, B_FOLLOW_ALL_SIDES, flags)
	{
	}

	void MessageReceived(BMessage* message) override
	{
		if (message->what == kHold)
			gate.Hold();
		else
			RecordingView::MessageReceived(message);
	}

	Gate gate;
};

struct TwoViews
{
	HoldingView* filling = nullptr;
	HoldingView* inset = nullptr;
};

// A view that fills the window and tells of its resizes, and one inset by
// ten pixels that does not ask to be told.
void ShowTwoViews(TwoViews* views)
{
	BWindow* window = new BWindow(kTestFrame, kTestTitle, B_TITLED_WINDOW, 0);
	views->filling =
	    new HoldingView(window->Bounds(), B_WILL_DRAW | B_FRAME_EVENTS);
	views->inset = new HoldingView(BRect(10, 10, 630, 360), B_WILL_DRAW);
	window->AddChild(views->filling);
	window->AddChild(views->inset);
	window->Show();
}

TEST(ResizeTest, QueuedSizesMergeIntoOneResizeAndOneDraw)
{
	TwoViews views;
	TestApplication app([&] { ShowTwoViews(&views); });
	RunOnTestWindow(app, [&](BWindow* window) {
		int32 draws = Locked(window, [&] { return views.filling->drawCount; });

		// The window's thread waits while three sizes queue up.
		BMessenger(views.filling).SendMessage(kHold);
		views.filling->gate.WaitUntilHeld();
		quilvex_testing::ResizeWindow(window, 900, 500);
		quilvex_testing::ResizeWindow(window, 300, 200);
		quilvex_testing::ResizeWindow(window, 801, 602);
		views.filling->gate.Open();
		quilvex_testing::WaitUntilIdle(window);

		window->Lock();
		std::vector<BPoint> resizes = {BPoint(800, 601)};
		EXPECT_EQ(views.filling->resizes, resizes);
		EXPECT_TRUE(views.inset->resizes.empty());
		EXPECT_EQ(views.filling->drawCount, draws + 1);
		EXPECT_EQ(window->Bounds(), BRect(0, 0, 800, 601));
		EXPECT_EQ(views.filling->Frame(), BRect(0, 0, 800, 601));
		// All four edges follow: the inset keeps its ten pixels.
		EXPECT_EQ(views.inset->Frame(), BRect(10, 10, 790, 591));
		window->Unlock();

		quilvex_testing::Frame frame = quilvex_testing::PresentedFrame(window);
		EXPECT_EQ(frame.width, 801);
		EXPECT_EQ(frame.height, 602);
	});
}

TEST(ResizeTest, FrameOfTheNewSizeIsDrawnBeforeItIsShown)
{
	RunWithWindow([](BWindow* window, RecordingView* view) {
		window->Lock();
		view->onDraw = [](RecordingView* drawing) {
			rgb_color red = {255, 0, 0, 255};
			drawing->SetLowColor(red);
			BRect bounds = drawing->Bounds();
			drawing->FillRect(
			    BRect(bounds.right, bounds.bottom, bounds.right, bounds.bottom),
			    B_SOLID_LOW);
		};
		window->Unlock();
		for (auto [width, height] :
		     {std::pair{1, 1}, std::pair{1200, 90}, std::pair{64, 900}}) {
			SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
			quilvex_testing::ResizeWindow(window, width, height);
			quilvex_testing::WaitUntilIdle(window);
			quilvex_testing::Frame frame =
			    quilvex_testing::PresentedFrame(window);
			ASSERT_EQ(frame.width, width);
			ASSERT_EQ(frame.height, height);
			// The bottom-right pixel is the view's last, drawn at this size.
			EXPECT_EQ(frame.Colour(width - 1, height - 1), 0xff0000u);
			BPoint last = Locked(window, [&] { return view->resizes.back(); });
			EXPECT_EQ(last, BPoint(width - 1, height - 1));
		}
	});
}

} // namespace
