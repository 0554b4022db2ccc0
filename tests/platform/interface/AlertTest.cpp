// Alerts: Go() shows the host's message box with the alert's title, text
// and buttons, holds the window's thread until a button is pressed, returns
// that button's index and deletes the alert.
#include <gtest/gtest.h>

#include <Alert.h>
#include <Messenger.h>

#include <atomic>
#include <vector>

#include "TestApplication.h"

namespace {

const uint32 kShowAlert = 'salt';

std::atomic<int32> sAlertsDeleted{0};

class CountingAlert : public BAlert
{
public:
	using BAlert::BAlert;
	~CountingAlert() override { sAlertsDeleted++; }
};

// Shows an alert from the window's thread for each message, as the viewer
// does for a file that cannot be opened, and keeps what Go() returned.
class AlertingView : public RecordingView
{
public:
	AlertingView() : RecordingView(BRect(0, 0, 640, 370)) {}

	void MessageReceived(BMessage* message) override
	{
		if (message->what != kShowAlert) {
			RecordingView::MessageReceived(message);
			return;
		}
		const char* text = "";
		int32 buttons = 1;
		message->FindString("text", &text);
		message->FindInt32("buttons", &buttons);
		BAlert* alert = new CountingAlert(
		    "Error Message", text, "OK", buttons > 1 ? "Retry" : nullptr,
		    buttons > 2 ? "Skip" : nullptr, B_WIDTH_AS_USUAL, B_STOP_ALERT);
		results.push_back(alert->Go());
		Invalidate();
	}

	std::vector<int32> results;
};

void SendAlert(AlertingView* view, const char* text, int32 buttons)
{
	BMessage message(kShowAlert);
	message.AddString("text", text);
	message.AddInt32("buttons", buttons);
	ASSERT_EQ(BMessenger(view).SendMessage(&message), B_OK);
}

TEST(AlertTest, GoWaitsForTheButtonAndReturnsItsIndex)
{
	sAlertsDeleted = 0;
	RunWithView<AlertingView>([](BWindow* window, AlertingView* view) {
		quilvex_testing::Frame before = quilvex_testing::PresentedFrame(window);
		// Markup in the text is shown as it stands.
		const char* text = "Unable to open <b>/tmp/x</b>, error code $2/2 "
		                   "(No such file or directory).";
		SendAlert(view, text, 1);
		quilvex_testing::AlertRecord alert = quilvex_testing::WaitForAlert();
		EXPECT_EQ(alert.title, "Error Message");
		EXPECT_EQ(alert.text, text);
		std::vector<std::string> buttons = {"OK"};
		EXPECT_EQ(alert.buttons, buttons);
		EXPECT_EQ(alert.width, B_WIDTH_AS_USUAL);
		EXPECT_EQ(alert.type, B_STOP_ALERT);

		// Meanwhile the window shows its last frame and its thread waits.
		EXPECT_TRUE(quilvex_testing::IsShowing(window));
		EXPECT_EQ(quilvex_testing::PresentedFrame(window).pixels,
		          before.pixels);
		EXPECT_EQ(sAlertsDeleted, 0);

		quilvex_testing::PressAlertButton(0);
		quilvex_testing::WaitUntilIdle(window);
		std::vector<int32> results = {0};
		EXPECT_EQ(Locked(window, [&] { return view->results; }), results);
		EXPECT_EQ(sAlertsDeleted, 1);
	});
}

TEST(AlertTest, EachButtonGivesItsOwnIndex)
{
	sAlertsDeleted = 0;
	RunWithView<AlertingView>([](BWindow* window, AlertingView* view) {
		for (int32 index : {2, 1, 0}) {
			SendAlert(view, "Which one?", 3);
			quilvex_testing::AlertRecord alert =
			    quilvex_testing::WaitForAlert();
			std::vector<std::string> buttons = {"OK", "Retry", "Skip"};
			EXPECT_EQ(alert.buttons, buttons);
			quilvex_testing::PressAlertButton(index);
			quilvex_testing::WaitUntilIdle(window);
		}
		std::vector<int32> results = {2, 1, 0};
		EXPECT_EQ(Locked(window, [&] { return view->results; }), results);
		EXPECT_EQ(sAlertsDeleted, 3);
	});
}

} // namespace
