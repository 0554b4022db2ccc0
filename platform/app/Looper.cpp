// A looper: its thread takes one message at a time from the queue and
// dispatches it with the looper locked, as the platform's loopers do.
#include <Looper.h>

#include <Message.h>

#include "LooperRegistry.h"
#include "LooperState.h"
#include "ProgrammingError.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>
#include <unistd.h>

using quilvex_platform::LooperCore;
using quilvex_platform::LooperExit;
using quilvex_platform::LooperState;
using quilvex_platform::ProgrammingError;
using quilvex_platform::QueuedMessage;

namespace {

std::atomic<thread_id> sNextThreadId{1};

// No thread can be had (tight memory, a limit on the address space): a
// looper without its thread would never answer, so the program ends at once
// with one line, as it does when the host cannot start a thread of its own.
[[noreturn]] void EndWithoutThread(const std::system_error& error)
{
	fprintf(stderr, "%s: not enough memory to start a thread (%s)\n",
	        program_invocation_short_name, error.what());
	fflush(stderr);
	_exit(1);
}

void LooperThread(BLooper* looper, LooperState* state,
                  std::shared_ptr<LooperCore> core)
{
	// Once Quit() has deleted the looper, neither it nor its state may be
	// touched again: the exception only unwinds this thread's frames.
	try {
		for (;;) {
			std::optional<QueuedMessage> next = core->queue.Next();
			if (!next.has_value() || !core->lock.Acquire())
				return;
			state->Dispatch(looper, *next);
			core->lock.Release();
		}
	} catch (const LooperExit&) {
	}
}

} // namespace

namespace quilvex_platform {

bool LooperState::HasHandler(const BHandler* handler) const
{
	return std::find(handlers.begin(), handlers.end(), handler) !=
	       handlers.end();
}

void LooperState::Dispatch(BLooper* looper, QueuedMessage& queued)
{
	BHandler* handler = queued.target != nullptr ? queued.target : looper;
	// A message for a handler that has left the looper since is dropped.
	if (handler != looper && !HasHandler(handler))
		return;
	if (queued.message->what == kQuitLooper && handler == looper) {
		looper->Quit();
		return;
	}
	BMessage* previous = currentMessage;
	currentMessage = queued.message.get();
	looper->DispatchMessage(queued.message.get(), handler);
	currentMessage = previous;
}

} // namespace quilvex_platform

BLooper::BLooper(const char* name)
    : BHandler(name), fLooperState(new LooperState)
{
	fLooperState->core = std::make_shared<LooperCore>();
	fLooperState->token =
	    quilvex_platform::RegisterLooper(this, fLooperState->core);
	fLooperState->handlers.push_back(this);
	fLooper = this;
}

BLooper::~BLooper()
{
	// The thread is handed over first: whoever sees the looper gone may
	// rely on finding its thread among those to join.
	if (fLooperState->thread.joinable())
		quilvex_platform::RetireThread(std::move(fLooperState->thread));
	std::shared_ptr<LooperCore> core = fLooperState->core;
	// The port goes before the lock: whoever sees Lock() fail can no longer
	// reach the looper with a message either.
	quilvex_platform::UnregisterLooper(this);
	core->queue.Close();
	core->lock.MarkGone();
	// The lock is gone by now: the handlers are cut loose directly.
	for (BHandler* handler : fLooperState->handlers) {
		handler->fLooper = nullptr;
		if (handler->fNextHandler == this)
			handler->fNextHandler = nullptr;
	}
	delete fLooperState;
}

thread_id BLooper::Run()
{
	if (fLooperState->running)
		ProgrammingError("BLooper::Run() called twice");
	if (!IsLocked())
		ProgrammingError("BLooper::Run() needs the looper locked");
	fLooperState->running = true;
	fLooperState->threadId = sNextThreadId++;
	try {
		fLooperState->thread =
		    std::thread(LooperThread, this, fLooperState, fLooperState->core);
	} catch (const std::system_error& error) {
		EndWithoutThread(error);
	}
	// The thread waits for the lock before it dispatches anything, so it
	// sees this once the looper is unlocked below.
	fLooperState->loopThread = fLooperState->thread.get_id();
	Unlock();
	return fLooperState->threadId;
}

void BLooper::Quit()
{
	if (!IsLocked())
		ProgrammingError("BLooper::Quit() needs the looper locked");
	LooperState* state = fLooperState;
	if (!state->running) {
		delete this;
		return;
	}
	if (state->loopThread == std::this_thread::get_id()) {
		delete this;
		throw LooperExit();
	}
	// From another thread: the looper's own thread quits once it gets the
	// lock back, after the messages that wait before this one.
	std::shared_ptr<LooperCore> core = state->core;
	core->queue.Post(BMessage(quilvex_platform::kQuitLooper), nullptr);
	core->lock.ReleaseAll();
	core->lock.WaitUntilGone();
	quilvex_platform::JoinRetiredThreads();
}

bool BLooper::QuitRequested()
{
	return true;
}

bool BLooper::Lock()
{
	// The looper may be gone already: it is looked up, never touched.
	return quilvex_platform::LockLooper(this);
}

void BLooper::Unlock()
{
	fLooperState->core->lock.Release();
}

bool BLooper::IsLocked() const
{
	return fLooperState->core->lock.IsHeldByCaller();
}

status_t BLooper::PostMessage(uint32 command)
{
	BMessage message(command);
	return PostMessage(&message, this);
}

status_t BLooper::PostMessage(BMessage* message, BHandler* handler)
{
	if (message == nullptr)
		return B_BAD_VALUE;
	if (handler != nullptr && handler->Looper() != this)
		return B_BAD_VALUE;
	bool posted = fLooperState->core->queue.Post(
	    *message, handler == this ? nullptr : handler);
	return posted ? B_OK : B_BAD_PORT_ID;
}

void BLooper::DispatchMessage(BMessage* message, BHandler* handler)
{
	// B_QUIT_REQUESTED for the looper itself asks QuitRequested() first.
	if (message->what == B_QUIT_REQUESTED && handler == this) {
		if (QuitRequested())
			Quit();
		return;
	}
	handler->MessageReceived(message);
}

void BLooper::MessageReceived(BMessage* message)
{
	BHandler::MessageReceived(message);
}

void BLooper::AddHandler(BHandler* handler)
{
	if (!IsLocked())
		ProgrammingError("BLooper::AddHandler() needs the looper locked");
	if (handler->fLooper == this)
		return;
	if (handler->fLooper != nullptr)
		ProgrammingError("the handler belongs to another looper");
	fLooperState->handlers.push_back(handler);
	handler->fLooper = this;
	if (handler->NextHandler() == nullptr)
		handler->SetNextHandler(this);
}

bool BLooper::RemoveHandler(BHandler* handler)
{
	if (!IsLocked())
		ProgrammingError("BLooper::RemoveHandler() needs the looper locked");
	if (handler == this || handler->fLooper != this)
		return false;
	std::vector<BHandler*>& handlers = fLooperState->handlers;
	handlers.erase(std::remove(handlers.begin(), handlers.end(), handler),
	               handlers.end());
	handler->fLooper = nullptr;
	if (handler->NextHandler() == this)
		handler->SetNextHandler(nullptr);
	return true;
}

BMessage* BLooper::CurrentMessage() const
{
	return fLooperState->currentMessage;
}
