// The application: its loop runs in the thread that calls Run(), inside the
// host's loop, which dispatches the application's messages one at a time.
#include <Application.h>

#include <Window.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Host.h"
#include "LooperRegistry.h"
#include "LooperState.h"
#include "ProgrammingError.h"
#include "WindowRegistry.h"

BApplication* be_app = nullptr;
BMessenger be_app_messenger;

namespace quilvex_platform {

LooperState* gApplicationState = nullptr;

bool DispatchNextApplicationMessage()
{
	LooperState* state = gApplicationState;
	if (state == nullptr)
		return false;
	std::optional<QueuedMessage> next = state->core->queue.NextIfAny();
	if (!next.has_value())
		return false;
	if (state->core->lock.Acquire()) {
		state->Dispatch(be_app, *next);
		state->core->lock.Release();
	}
	state->core->queue.Finished();
	return true;
}

} // namespace quilvex_platform

namespace {

const char kSignaturePrefix[] = "application/";

// A window may have quit itself since the list of windows was taken: it is
// locked by its address, and false when it has gone. The application's
// thread is the host's while the loop runs, and must not wait for ever on a
// window's thread that waits for ever itself.
bool LockToAsk(BWindow* window)
{
	using Acquisition = quilvex_platform::BlockingLock::Acquisition;
	switch (quilvex_platform::LockLooperWithin(
	    window, quilvex_platform::kQuitAnswerTime)) {
	case Acquisition::kHeld:
		return true;
	case Acquisition::kGone:
		return false;
	case Acquisition::kTimedOut:
		break;
	}
	quilvex_platform::EndForWindowThatDoesNotAnswer();
	return quilvex_platform::LockLooper(window);
}

} // namespace

BApplication::BApplication(const char* signature) : BLooper("application")
{
	// The platform refuses a signature that is not an application's type
	// and the process ends.
	if (signature == nullptr ||
	    strncmp(signature, kSignaturePrefix, strlen(kSignaturePrefix)) != 0) {
		fprintf(stderr,
		        "bad application signature (%s): it must begin with "
		        "\"application/\"\n",
		        signature != nullptr ? signature : "none");
		exit(1);
	}
	quilvex_platform::PrepareProcess();
	if (be_app != nullptr)
		quilvex_platform::ProgrammingError("a second BApplication");
	be_app = this;
	be_app_messenger = BMessenger(nullptr, this);
	quilvex_platform::gApplicationState = fLooperState;
	PostMessage(B_READY_TO_RUN);
}

BApplication::~BApplication()
{
	quilvex_platform::JoinRetiredThreads();
	quilvex_platform::gApplicationState = nullptr;
	be_app_messenger = BMessenger();
	be_app = nullptr;
}

thread_id BApplication::Run()
{
	quilvex_platform::LooperState* state = fLooperState;
	if (state->running)
		quilvex_platform::ProgrammingError("BApplication::Run() called twice");
	if (!IsLocked())
		quilvex_platform::ProgrammingError(
		    "BApplication::Run() needs the application locked, by the thread "
		    "that made it");
	state->running = true;
	state->loopThread = std::this_thread::get_id();
	state->threadId = 0;

	quilvex_platform::StartHost();
	state->core->queue.SetPostHook(quilvex_platform::WakeApplication);
	quilvex_platform::WakeApplication();
	// The loop locks the application for each message it dispatches.
	Unlock();
	quilvex_platform::RunHost();

	// Whatever quit the loop, no window outlives it.
	Lock();
	_QuitWindows(true);
	state->core->queue.SetPostHook(nullptr);
	quilvex_platform::JoinRetiredThreads();
	quilvex_platform::StopHost();
	return state->threadId;
}

void BApplication::Quit()
{
	if (!IsLocked())
		quilvex_platform::ProgrammingError(
		    "BApplication::Quit() needs the application locked");
	if (!fLooperState->running) {
		// Without a loop there is nothing to end; the program deletes the
		// object itself.
		return;
	}
	_QuitWindows(true);
	quilvex_platform::QuitHost();
}

bool BApplication::QuitRequested()
{
	return _QuitWindows(false);
}

bool BApplication::_QuitWindows(bool force)
{
	// The platform asks each window in turn, with the window locked, and
	// quits those that agree.
	bool allQuit = true;
	for (BWindow* window : quilvex_platform::Windows()) {
		if (!LockToAsk(window))
			continue;
		if (force || window->QuitRequested())
			window->Quit();
		else {
			window->Unlock();
			allQuit = false;
		}
	}
	return allQuit;
}

void BApplication::ReadyToRun() {}

void BApplication::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (handler == this && message->what == B_READY_TO_RUN) {
		ReadyToRun();
		return;
	}
	BLooper::DispatchMessage(message, handler);
}

int32 BApplication::CountWindows() const
{
	return static_cast<int32>(quilvex_platform::Windows().size());
}
