// What a looper keeps for itself: its core, its token, its thread and its
// handlers.
#ifndef QUILVEX_PLATFORM_LOOPER_STATE_H
#define QUILVEX_PLATFORM_LOOPER_STATE_H

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <SupportDefs.h>

#include "LooperCore.h"

class BHandler;
class BLooper;
class BMessage;

namespace quilvex_platform {

// Thrown by Quit() in the looper's own thread once the looper is deleted;
// the thread's outermost frame catches it and ends the thread.
struct LooperExit
{
};

// Asks the looper's own thread to quit, for Quit() from another thread.
const uint32 kQuitLooper = '_QIT';

struct LooperState
{
	std::shared_ptr<LooperCore> core;
	int64 token = 0;
	std::thread thread;
	// The thread that dispatches the looper's messages: written before the
	// looper is unlocked for it, read under the lock.
	std::thread::id loopThread;
	std::atomic<thread_id> threadId{-1};
	bool running = false;
	BMessage* currentMessage = nullptr;
	std::vector<BHandler*> handlers;

	bool HasHandler(const BHandler* handler) const;
	// Dispatches one queued message with the looper locked by the caller.
	void Dispatch(BLooper* looper, QueuedMessage& queued);
};

// The application's state, for the host that dispatches its messages.
extern LooperState* gApplicationState;

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_LOOPER_STATE_H
