// What the platform's tests share: an application that runs a function when
// its loop starts, a view that records what reaches it, and a gate that
// holds a window's thread inside a hook.
#ifndef TEST_APPLICATION_H
#define TEST_APPLICATION_H

#include <Application.h>
#include <Message.h>
#include <View.h>
#include <Window.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "PlatformTesting.h"

const char kTestSignature[] = "application/x-vnd.quilvex-platform-test";
const char kTestTitle[] = "Platform test";
const BRect kTestFrame(30, 30, 670, 400);

class TestApplication : public BApplication
{
public:
	explicit TestApplication(std::function<void()> readyToRun = nullptr);

	void ReadyToRun() override;

private:
	std::function<void()> fReadyToRun;
};

// A view that records its hooks. Its members are used in the window's thread,
// or under the window's lock.
class RecordingView : public BView
{
public:
	explicit RecordingView(BRect frame,
	                       uint32 resizingMode = B_FOLLOW_ALL_SIDES,
	                       uint32 flags = B_WILL_DRAW | B_FRAME_EVENTS);

	void Draw(BRect updateRect) override;
	void KeyDown(const char* bytes, int32 numBytes) override;
	void MouseDown(BPoint where) override;
	void FrameResized(float width, float height) override;

	// Runs in Draw, after the count is taken.
	std::function<void(RecordingView*)> onDraw;

	int32 drawCount = 0;
	std::vector<std::string> keys;
	std::vector<BMessage> keyMessages;
	std::vector<BPoint> mouseDowns;
	std::vector<BPoint> resizes;
};

// Holds a thread until it is opened.
class Gate
{
public:
	void Open();
	// The holding thread says that it has arrived, then waits.
	void Hold();
	void WaitUntilHeld();

private:
	std::mutex fMutex;
	std::condition_variable fChanged;
	bool fOpen = false;
	bool fHeld = false;
};

// Shows a titled window with one RecordingView filling it, from ReadyToRun,
// and gives the view the focus.
BWindow* ShowTestWindow(RecordingView** view = nullptr,
                        BRect frame = kTestFrame);

// Shows a titled window at the test frame with the view as its only child.
BWindow* ShowWindowWith(BView* view);

// Runs the application, and the script with the test window once it is on
// screen and idle; then quits the application.
void RunOnTestWindow(TestApplication& app,
                     const std::function<void(BWindow* window)>& script);

// Runs a test application whose ReadyToRun shows the test window, and the
// script with the window once it is on screen.
void RunWithWindow(
    const std::function<void(BWindow* window, RecordingView* view)>& script);

// As RunWithWindow, with a view of the type, made without arguments and
// without the focus, as the window's only child.
template <typename ViewType>
void RunWithView(const std::function<void(BWindow*, ViewType*)>& script)
{
	ViewType* view = nullptr;
	TestApplication app([&] { ShowWindowWith(view = new ViewType); });
	RunOnTestWindow(app, [&](BWindow* window) { script(window, view); });
}

// Sets what the view draws, has it drawn, and returns the frame shown then.
quilvex_testing::Frame Drawn(BWindow* window, RecordingView* view,
                             std::function<void(RecordingView*)> draw);

// Locks the window for a look at what its thread keeps.
template <typename Function> auto Locked(BWindow* window, Function function)
{
	window->Lock();
	auto result = function();
	window->Unlock();
	return result;
}

#endif // TEST_APPLICATION_H
