// A window on the host: its content area is exactly its frame, it owns its
// views, a click goes to the view under it in the view's coordinates, keys
// go to the focus view, and what a view does not handle reaches the default
// hooks.
#include <gtest/gtest.h>

#include <Messenger.h>

#include <memory>
#include <mutex>
#include <vector>

#include "DefaultHookWatcher.h"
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

// The window deletes its views when it goes; one deleted before then would
// leave the window drawing a freed view.
TEST(WindowTest, DeletingAViewOfAWindowStopsLoudly)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_DEATH(
	    {
		    TestApplication app;
		    BWindow* window =
		        new BWindow(kTestFrame, kTestTitle, B_TITLED_WINDOW, 0);
		    BView* view =
		        new BView(BRect(0, 0, 9, 9), "owned", B_FOLLOW_ALL_SIDES, 0);
		    window->AddChild(view);
		    delete view;
	    },
	    "a view was deleted while it belongs to a window, which deletes its "
	    "views itself");
}

struct TwoViews
{
	RecordingView* left = nullptr;
	// Draws nothing and handles nothing of its own: it has the default hooks.
	BView* plain = nullptr;
	// What each view's default hooks hand on, watched from the start.
	std::vector<std::unique_ptr<quilvex_testing::DefaultHookWatcher>> watchers;
	quilvex_testing::DefaultHookWatcher::KeyObserver onKey;
	quilvex_testing::DefaultHookWatcher::MessageObserver onMessage;
};

void ShowTwoViews(TwoViews* views)
{
	BWindow* window = new BWindow(kTestFrame, kTestTitle, B_TITLED_WINDOW, 0);
	views->left = new RecordingView(BRect(0, 0, 319, 370));
	views->plain =
	    new BView(BRect(320, 0, 640, 370), "plain", B_FOLLOW_ALL_SIDES, 0);
	window->AddChild(views->left);
	window->AddChild(views->plain);
	for (BView* view : {static_cast<BView*>(views->left), views->plain}) {
		views->watchers.push_back(
		    std::make_unique<quilvex_testing::DefaultHookWatcher>(
		        view, views->onKey, views->onMessage));
	}
	window->Show();
}

// The views come with the observers of their default hooks.
void RunWithTwoViews(TwoViews views,
                     const std::function<void(BWindow*, TwoViews&)>& script)
{
	TestApplication app([&] { ShowTwoViews(&views); });
	RunOnTestWindow(app, [&](BWindow* window) { script(window, views); });
}

void RunWithTwoViews(const std::function<void(BWindow*, TwoViews&)>& script)
{
	RunWithTwoViews(TwoViews(), script);
}

TEST(WindowTest, ClickGoesToTheViewUnderItInItsCoordinates)
{
	RunWithTwoViews([](BWindow* window, TwoViews& views) {
		quilvex_testing::SendMouseDown(window, BPoint(12, 34));
		quilvex_testing::SendMouseDown(window, BPoint(319, 370),
		                               B_SECONDARY_MOUSE_BUTTON);
		// The plain view's default MouseDown does nothing.
		quilvex_testing::SendMouseDown(window, BPoint(320, 10));
		quilvex_testing::WaitUntilIdle(window);
		std::vector<BPoint> expected = {BPoint(12, 34), BPoint(319, 370)};
		EXPECT_EQ(Locked(window, [&] { return views.left->mouseDowns; }),
		          expected);
		EXPECT_EQ(Locked(window, [&] { return window->CurrentFocus(); }),
		          nullptr);
	});
}

TEST(WindowTest, KeysGoToTheFocusViewAndUnhandledOnesToTheDefaults)
{
	std::mutex mutex;
	std::vector<std::pair<BView*, std::string>> defaultKeys;
	std::vector<std::pair<BView*, uint32>> defaultMessages;
	TwoViews watched;
	watched.onKey = [&](BView* view, const std::string& bytes) {
		std::lock_guard<std::mutex> guard(mutex);
		defaultKeys.emplace_back(view, bytes);
	};
	watched.onMessage = [&](BView* view, const BMessage& message) {
		std::lock_guard<std::mutex> guard(mutex);
		defaultMessages.emplace_back(view, message.what);
	};

	RunWithTwoViews(std::move(watched), [&](BWindow* window, TwoViews& views) {
		// Without a focus view the keys go nowhere.
		quilvex_testing::SendKey(window, "a");
		quilvex_testing::WaitUntilIdle(window);
		window->Lock();
		views.left->MakeFocus(true);
		EXPECT_TRUE(views.left->IsFocus());
		window->Unlock();
		quilvex_testing::SendKey(window, "b");
		quilvex_testing::WaitUntilIdle(window);
		window->Lock();
		views.plain->MakeFocus(true);
		EXPECT_FALSE(views.left->IsFocus());
		window->Unlock();
		quilvex_testing::SendKey(window, "c");
		BMessenger(views.plain).SendMessage('unkn');
		BMessenger(views.left).SendMessage('unk2');
		quilvex_testing::WaitUntilIdle(window);

		std::vector<std::string> leftKeys = {"b"};
		EXPECT_EQ(Locked(window, [&] { return views.left->keys; }), leftKeys);
		std::lock_guard<std::mutex> guard(mutex);
		std::vector<std::pair<BView*, std::string>> expectedKeys = {
		    {views.plain, "c"}};
		EXPECT_EQ(defaultKeys, expectedKeys);
		std::vector<std::pair<BView*, uint32>> expectedMessages = {
		    {views.plain, 'unkn'}, {views.left, 'unk2'}};
		EXPECT_EQ(defaultMessages, expectedMessages);
	});
}

} // namespace
