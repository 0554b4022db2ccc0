// A looper's queue of messages, each with the handler it is aimed at.
#ifndef QUILVEX_PLATFORM_MESSAGE_QUEUE_H
#define QUILVEX_PLATFORM_MESSAGE_QUEUE_H

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <Message.h>

class BHandler;

namespace quilvex_platform {

struct QueuedMessage
{
	std::unique_ptr<BMessage> message;
	// Null for the looper itself.
	BHandler* target = nullptr;
};

class MessageQueue
{
public:
	MessageQueue();

	// False once the queue is closed.
	bool Post(const BMessage& message, BHandler* target);
	// Blocks until a message comes; empty once the queue is closed. The
	// message counts as being handled until the next call or Finished().
	std::optional<QueuedMessage> Next();
	std::optional<QueuedMessage> NextIfAny();
	void Finished();
	// Takes every waiting message of the command out of the queue.
	std::vector<QueuedMessage> TakeAll(uint32 what);
	// Whether a message of the command waits, not yet taken by the looper.
	bool Holds(uint32 what) const;
	// Whether a waiting message matches.
	bool Holds(const std::function<bool(const BMessage&)>& matches) const;
	// Drops the waiting messages and refuses new ones.
	void Close();
	bool IsClosed() const;

	// Called after every post, outside the queue's lock: the application
	// uses it to wake the host's loop, where its messages are dispatched.
	void SetPostHook(std::function<void()> hook);

	// Waits until nothing waits and nothing is being handled; false when the
	// deadline passes first.
	bool WaitUntilIdle(std::chrono::steady_clock::time_point deadline);
	int64 PostCount() const;

private:
	mutable std::mutex fMutex;
	std::condition_variable fChanged;
	std::deque<QueuedMessage> fMessages;
	std::function<void()> fPostHook;
	int64 fPostCount;
	bool fHandling;
	bool fClosed;
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_MESSAGE_QUEUE_H
