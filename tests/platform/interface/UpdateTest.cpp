// Updates: however many invalidations come while one is waiting or drawing,
// one more Draw follows, with the latest state, behind the waiting messages.
#include <gtest/gtest.h>

#include <Messenger.h>

#include "TestApplication.h"

namespace {

const uint32 kSetValue = 'setv';

// Takes a value from each message and invalidates; Draw records the value it
// sees, and holds the window's thread while the test wants it to.
class ValueView : public RecordingView
{
public:
	ValueView() : RecordingView(BRect(0, 0, 640, 370)) {}

	void MessageReceived(BMessage* message) override
	{
		if (message->what != kSetValue) {
			RecordingView::MessageReceived(message);
			return;
		}
		message->FindInt32("value", &value);
		Invalidate();
	}

	void Draw(BRect updateRect) override
	{
		RecordingView::Draw(updateRect);
		drawnValues.push_back(value);
		if (holdNextDraw) {
			holdNextDraw = false;
			gate.Hold();
		}
	}

	int32 value = -1;
	std::vector<int32> drawnValues;
	bool holdNextDraw = false;
	Gate gate;
};

TEST(UpdateTest, InvalidationsDuringADrawLeadToExactlyOneMoreDraw)
{
	RunWithView<ValueView>([](BWindow* window, ValueView* view) {
		int64 updates = quilvex_testing::UpdateCount(window);
		int32 draws = Locked(window, [&] { return view->drawCount; });

		window->Lock();
		view->holdNextDraw = true;
		view->Invalidate();
		EXPECT_TRUE(quilvex_testing::IsUpdatePending(window));
		window->Unlock();
		view->gate.WaitUntilHeld();
		EXPECT_FALSE(quilvex_testing::IsUpdatePending(window));

		BMessenger messenger(view);
		for (int32 value = 0; value < 100; value++) {
			BMessage message(kSetValue);
			message.AddInt32("value", value);
			ASSERT_EQ(messenger.SendMessage(&message), B_OK);
		}
		view->gate.Open();
		quilvex_testing::WaitUntilIdle(window);

		EXPECT_EQ(quilvex_testing::UpdateCount(window), updates + 2);
		window->Lock();
		EXPECT_EQ(view->drawCount, draws + 2);
		ASSERT_GE(view->drawnValues.size(), 2u);
		EXPECT_EQ(view->drawnValues.back(), 99);
		window->Unlock();
	});
}

TEST(UpdateTest, UpdatesWaitWithoutAHostAndCountNone)
{
	TestApplication app;
	BWindow* window = new BWindow(kTestFrame, kTestTitle, B_TITLED_WINDOW, 0);
	RecordingView* view = new RecordingView(window->Bounds());
	window->AddChild(view);
	EXPECT_FALSE(quilvex_testing::IsUpdatePending(window));
	view->Invalidate();
	view->Invalidate();
	EXPECT_TRUE(quilvex_testing::IsUpdatePending(window));
	EXPECT_EQ(quilvex_testing::UpdateCount(window), 0);
	EXPECT_EQ(view->drawCount, 0);
	window->Quit();
}

} // namespace
