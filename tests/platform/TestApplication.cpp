// The shared pieces of the platform's tests.
#include "TestApplication.h"

#include <gtest/gtest.h>

// Tests drive a live window from a script beside the application's loop: ReadyToRun shows the
// window, the script waits for it by title and until it is idle, and a quit message ends the loop.
// RecordingView keeps what its hooks receive in the window's thread, so a script reads it under
// the window's lock.
TestApplication::TestApplication(std::function<void()> readyToRun)
    : BApplication(kTestSignature), fReadyToRun(std::move(readyToRun))
{
}

void TestApplication::ReadyToRun()
{
	if (fReadyToRun)
		fReadyToRun();
}

RecordingView::RecordingView(BRect frame, uint32 resizingMode, uint32 flags)
    : BView(frame, "RecordingView", resizingMode, flags)
{
}

void RecordingView::Draw(BRect)
{
	drawCount++;
	if (onDraw)
		onDraw(this);
}

void RecordingView::KeyDown(const char* bytes, int32 numBytes)
{
	// The length is passed on, so a key whose bytes include a zero is kept whole.
	keys.push_back(std::string(bytes, numBytes));
	keyMessages.push_back(*Window()->CurrentMessage());
}

void RecordingView::MouseDown(BPoint where)
{
	mouseDowns.push_back(where);
}

void RecordingView::FrameResized(float width, float height)
{
	resizes.push_back(BPoint(width, height));
}

void Gate::Open()
{
	std::lock_guard<std::mutex> guard(fMutex);
	fOpen = true;
	fChanged.notify_all();
}

void Gate::Hold()
{
	// Arrival is announced before the wait, which releases the mutex so that Open can take it.
	// Neither flag is ever cleared: a gate opened once lets later holders straight through.
	std::unique_lock<std::mutex> guard(fMutex);
	fHeld = true;
	fChanged.notify_all();
	fChanged.wait(guard, [&] { return fOpen; });
}

void Gate::WaitUntilHeld()
{
	std::unique_lock<std::mutex> guard(fMutex);
	fChanged.wait(guard, [&] { return fHeld; });
}

BWindow* ShowTestWindow(RecordingView** view, BRect frame)
{
	BWindow* window = new BWindow(frame, kTestTitle, B_TITLED_WINDOW, 0);
	RecordingView* child = new RecordingView(window->Bounds());
	window->AddChild(child);
	window->Show();
	window->Lock();
	child->MakeFocus(true);
	window->Unlock();
	if (view != nullptr)
		*view = child;
	return window;
}

BWindow* ShowWindowWith(BView* view)
{
	BWindow* window = new BWindow(kTestFrame, kTestTitle, B_TITLED_WINDOW, 0);
	window->AddChild(view);
	window->Show();
	return window;
}

void RunOnTestWindow(TestApplication& app,
                     const std::function<void(BWindow* window)>& script)
{
	quilvex_testing::RunApplication(&app, [&] {
		BWindow* window = quilvex_testing::WaitForWindow(kTestTitle);
		quilvex_testing::WaitUntilIdle(window);
		script(window);
		be_app_messenger.SendMessage(B_QUIT_REQUESTED);
	});
}

void RunWithWindow(
    const std::function<void(BWindow* window, RecordingView* view)>& script)
{
	RecordingView* view = nullptr;
	TestApplication app([&] { ShowTestWindow(&view); });
	RunOnTestWindow(app, [&](BWindow* window) { script(window, view); });
}

quilvex_testing::Frame Drawn(BWindow* window, RecordingView* view,
                             std::function<void(RecordingView*)> draw)
{
	// Draw calls onDraw in the window's thread, hence the lock; it is released before waiting
	// because the drawing needs it. The function stays set afterwards, so what it captures must
	// outlive later draws.
	window->Lock();
	view->onDraw = std::move(draw);
	view->Invalidate();
	window->Unlock();
	quilvex_testing::WaitUntilIdle(window);
	return quilvex_testing::PresentedFrame(window);
}
