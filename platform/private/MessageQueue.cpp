// The message queue: a deque under a mutex, with a condition variable for
// the looper's thread and for those who wait until it is idle.
#include "MessageQueue.h"

#include "Instrumentation.h"

namespace quilvex_platform {

// Hands messages from posting threads to the looper's thread in the order they were posted. Next
// and NextIfAny move the front message out and set fHandling; the following call of either,
// Finished or Close clears it. One condition variable serves both the taker and WaitUntilIdle, so
// a change wakes all waiters and each checks its own condition again. Closing is final, as nothing
// resets fClosed.
MessageQueue::MessageQueue() : fPostCount(0), fHandling(false), fClosed(false)
{
}

bool MessageQueue::Post(const BMessage& message, BHandler* target)
{
	std::function<void()> hook;
	{
		std::lock_guard<std::mutex> guard(fMutex);
		if (fClosed)
			return false;
		fMessages.push_back(
		    QueuedMessage{std::make_unique<BMessage>(message), target});
		fPostCount++;
		MarkMessagesWaiting(*this, fMessages.size());
		// Copied under the lock and called after its release, so the hook may use this queue
		// without deadlocking on fMutex.
		hook = fPostHook;
		fChanged.notify_all();
	}
	if (hook)
		hook();
	return true;
}

std::optional<QueuedMessage> MessageQueue::Next()
{
	std::unique_lock<std::mutex> guard(fMutex);
	// Asking for another message marks the previous one as done. Idle waiters must hear of it
	// before this thread sleeps, or they could sleep on until their deadline.
	fHandling = false;
	fChanged.notify_all();
	fChanged.wait(guard, [&] { return fClosed || !fMessages.empty(); });
	if (fClosed)
		return std::nullopt;
	QueuedMessage next = std::move(fMessages.front());
	fMessages.pop_front();
	fHandling = true;
	return next;
}

std::optional<QueuedMessage> MessageQueue::NextIfAny()
{
	std::lock_guard<std::mutex> guard(fMutex);
	fHandling = false;
	fChanged.notify_all();
	if (fClosed || fMessages.empty())
		return std::nullopt;
	QueuedMessage next = std::move(fMessages.front());
	fMessages.pop_front();
	fHandling = true;
	return next;
}

void MessageQueue::Finished()
{
	std::lock_guard<std::mutex> guard(fMutex);
	fHandling = false;
	fChanged.notify_all();
}

bool MessageQueue::Holds(uint32 what) const
{
	std::lock_guard<std::mutex> guard(fMutex);
	for (const QueuedMessage& queued : fMessages) {
		if (queued.message->what == what)
			return true;
	}
	return false;
}

bool MessageQueue::Holds(
    const std::function<bool(const BMessage&)>& matches) const
{
	std::lock_guard<std::mutex> guard(fMutex);
	for (const QueuedMessage& queued : fMessages) {
		// Runs with fMutex held, so the predicate must not call back into this queue.
		if (matches(*queued.message))
			return true;
	}
	return false;
}

std::vector<QueuedMessage> MessageQueue::TakeAll(uint32 what)
{
	std::lock_guard<std::mutex> guard(fMutex);
	std::vector<QueuedMessage> taken;
	for (auto it = fMessages.begin(); it != fMessages.end();) {
		if (it->message->what == what) {
			taken.push_back(std::move(*it));
			// erase returns the element after the removed one, so the iterator steps by itself
			// only when nothing was taken. From A, B, A, taking A returns both in order and leaves
			// B.
			it = fMessages.erase(it);
		} else
			++it;
	}
	return taken;
}

void MessageQueue::Close()
{
	// Declared before the guard and so destroyed after it: the dropped messages are deleted with
	// the mutex released.
	std::deque<QueuedMessage> dropped;
	std::lock_guard<std::mutex> guard(fMutex);
	fClosed = true;
	fHandling = false;
	dropped.swap(fMessages);
	fChanged.notify_all();
}

bool MessageQueue::IsClosed() const
{
	std::lock_guard<std::mutex> guard(fMutex);
	return fClosed;
}

void MessageQueue::SetPostHook(std::function<void()> hook)
{
	std::lock_guard<std::mutex> guard(fMutex);
	fPostHook = std::move(hook);
}

bool MessageQueue::WaitUntilIdle(std::chrono::steady_clock::time_point deadline)
{
	std::unique_lock<std::mutex> guard(fMutex);
	return fChanged.wait_until(guard, deadline, [&] {
		// A closed queue counts as idle even if its last message is still being handled.
		return fClosed || (fMessages.empty() && !fHandling);
	});
}

int64 MessageQueue::PostCount() const
{
	std::lock_guard<std::mutex> guard(fMutex);
	return fPostCount;
}

} // namespace quilvex_platform
