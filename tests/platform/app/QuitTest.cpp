// Quitting: the window's destructor runs before its view's, Run() returns
// only after the window's thread has ended, a window that refuses stays, and
// a window that comes late to the request ends neither the tests' process
// nor the test.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "TestApplication.h"

namespace {

std::mutex sLogMutex;
std::vector<std::string> sLog;

void Log(const std::string& entry)
{
	std::lock_guard<std::mutex> guard(sLogMutex);
	sLog.push_back(entry);
}

std::vector<std::string> TakeLog()
{
	std::lock_guard<std::mutex> guard(sLogMutex);
	std::vector<std::string> log;
	log.swap(sLog);
	return log;
}

// Set when the thread that made it ends.
struct ThreadEndWatch
{
	~ThreadEndWatch()
	{
		if (ended != nullptr)
			*ended = true;
	}
	std::atomic<bool>* ended = nullptr;
};

thread_local ThreadEndWatch tThreadEndWatch;

class LoggingView : public BView
{
public:
	LoggingView(BRect frame) : BView(frame, "logging", B_FOLLOW_ALL_SIDES, 0) {}
	~LoggingView() override { Log("view destructor"); }
};

// Like the viewer's window: closing it asks the application to quit.
class LoggingWindow : public BWindow
{
public:
	LoggingWindow() : BWindow(kTestFrame, kTestTitle, B_TITLED_WINDOW, 0) {}

	~LoggingWindow() override
	{
		Log("window destructor");
		if (threadEnded != nullptr) {
			tThreadEndWatch.ended = threadEnded;
			// The application is quitting meanwhile; it must not return
			// from Run() before this thread has ended.
			applicationAsked->Hold();
		}
	}

	bool QuitRequested() override
	{
		Log("window quit requested");
		if (refusals > 0) {
			refusals--;
			return false;
		}
		be_app->PostMessage(B_QUIT_REQUESTED);
		return true;
	}

	std::atomic<int32> refusals{0};
	std::atomic<bool>* threadEnded = nullptr;
	Gate* applicationAsked = nullptr;
};

class QuitLoggingApplication : public TestApplication
{
public:
	using TestApplication::TestApplication;

	bool QuitRequested() override
	{
		Log("application quit requested");
		if (quitRequested != nullptr)
			quitRequested->Open();
		return TestApplication::QuitRequested();
	}

	Gate* quitRequested = nullptr;
};

LoggingWindow* ShowLoggingWindow()
{
	LoggingWindow* window = new LoggingWindow;
	window->AddChild(new LoggingView(window->Bounds()));
	window->Show();
	return window;
}

TEST(QuitTest, CloseBoxDeletesTheWindowBeforeItsViewAndEndsRun)
{
	TakeLog();
	TestApplication app([] { ShowLoggingWindow(); });
	quilvex_testing::RunApplication(&app, [] {
		BWindow* window = quilvex_testing::WaitForWindow(kTestTitle);
		quilvex_testing::CloseWindow(window);
	});
	std::vector<std::string> expected = {
	    "window quit requested", "window destructor", "view destructor"};
	EXPECT_EQ(TakeLog(), expected);
	EXPECT_EQ(app.CountWindows(), 0);
}

TEST(QuitTest, RunReturnsOnlyAfterTheWindowThreadHasEnded)
{
	TakeLog();
	std::atomic<bool> threadEnded{false};
	Gate applicationAsked;
	QuitLoggingApplication app([&] {
		LoggingWindow* window = ShowLoggingWindow();
		window->threadEnded = &threadEnded;
		window->applicationAsked = &applicationAsked;
	});
	app.quitRequested = &applicationAsked;
	quilvex_testing::RunApplication(&app, [] {
		BWindow* window = quilvex_testing::WaitForWindow(kTestTitle);
		quilvex_testing::SendKey(window, "w", B_COMMAND_KEY);
	});
	EXPECT_TRUE(threadEnded);
}

TEST(QuitTest, WindowThatRefusesStaysUntilItAgrees)
{
	TakeLog();
	LoggingWindow* shown = nullptr;
	TestApplication app([&] {
		shown = ShowLoggingWindow();
		shown->refusals = 2;
	});
	quilvex_testing::RunApplication(&app, [&] {
		BWindow* window = quilvex_testing::WaitForWindow(kTestTitle);
		quilvex_testing::CloseWindow(window);
		quilvex_testing::WaitUntilIdle(window);
		EXPECT_TRUE(quilvex_testing::IsShowing(window));

		// The application asks the window too, and stays while it refuses.
		be_app_messenger.SendMessage(B_QUIT_REQUESTED);
		quilvex_testing::WaitUntilIdle(window);
		EXPECT_TRUE(quilvex_testing::IsShowing(window));
		EXPECT_EQ(be_app->CountWindows(), 1);

		quilvex_testing::CloseWindow(window);
	});
	std::vector<std::string> expected = {
	    "window quit requested", "window quit requested",
	    "window quit requested", "window destructor", "view destructor"};
	EXPECT_EQ(TakeLog(), expected);
}

TEST(QuitTest, ApplicationQuitQuitsAWindowThatWasNeverShown)
{
	TakeLog();
	TestApplication app([] {
		BWindow* hidden = new LoggingWindow;
		hidden->AddChild(new LoggingView(hidden->Bounds()));
		be_app->PostMessage(B_QUIT_REQUESTED);
	});
	app.Run();
	std::vector<std::string> log = TakeLog();
	ASSERT_FALSE(log.empty());
	EXPECT_EQ(log.back(), "view destructor");
	EXPECT_EQ(app.CountWindows(), 0);
}

// The program ends when its only window has not come to a request to quit in
// time; the seam runs the layer inside the tests' own process, which goes
// on, and the window quits once it comes to the request. Run in a process of
// its own: were the program's end taken, that process would end with status
// 0, as a test that passes does.
TEST(QuitDeathTest, AWindowThatComesLateToTheCloseBoxEndsNeitherProcessNorTest)
{
	const std::chrono::seconds kDeadline(30);
	const int kCarriedOn = 7;
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
	    {
		    std::promise<void> held;
		    std::promise<void> release;
		    std::shared_future<void> released = release.get_future().share();
		    RecordingView* view = nullptr;
		    TestApplication app([&] { ShowTestWindow(&view); });
		    int64 before = quilvex_testing::WindowsThatDidNotAnswer();
		    quilvex_testing::RunApplication(&app, [&] {
			    BWindow* window = quilvex_testing::WaitForWindow(kTestTitle);
			    quilvex_testing::WaitUntilIdle(window);
			    window->Lock();
			    view->onDraw = [&](RecordingView*) {
				    held.set_value();
				    released.wait_for(kDeadline);
			    };
			    view->Invalidate();
			    window->Unlock();
			    if (held.get_future().wait_for(kDeadline) !=
			        std::future_status::ready)
				    quilvex_testing::Fail("the window never drew");
			    quilvex_testing::CloseWindow(window);
			    std::chrono::steady_clock::time_point deadline =
			        std::chrono::steady_clock::now() + kDeadline;
			    while (quilvex_testing::WindowsThatDidNotAnswer() == before &&
			           std::chrono::steady_clock::now() < deadline)
				    std::this_thread::sleep_for(std::chrono::milliseconds(5));
			    release.set_value();
			    if (quilvex_testing::WindowsThatDidNotAnswer() == before)
				    quilvex_testing::Fail("the late window went unnoticed");
			    deadline = std::chrono::steady_clock::now() + kDeadline;
			    while (be_app->CountWindows() != 0 &&
			           std::chrono::steady_clock::now() < deadline)
				    std::this_thread::sleep_for(std::chrono::milliseconds(5));
			    be_app_messenger.SendMessage(B_QUIT_REQUESTED);
		    });
		    fprintf(stderr, "windows left: %d\n", app.CountWindows());
		    _exit(kCarriedOn);
	    },
	    ::testing::ExitedWithCode(kCarriedOn),
	    "has not come to a request to quit in time(.|\n)*windows left: 0");
}

} // namespace
