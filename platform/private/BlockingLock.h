// A looper's lock: recursive for its owner thread, blocking for the others,
// and refused for good once its looper is gone.
#ifndef QUILVEX_PLATFORM_BLOCKING_LOCK_H
#define QUILVEX_PLATFORM_BLOCKING_LOCK_H

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <SupportDefs.h>

namespace quilvex_platform {

class BlockingLock
{
public:
	// The constructing thread holds the lock once.
	BlockingLock();

	// Blocks until the caller holds the lock; false once it is gone.
	bool Acquire();
	enum class Acquisition { kHeld, kGone, kTimedOut };
	// Acquire() that waits no longer than the patience.
	Acquisition AcquireWithin(std::chrono::milliseconds patience);
	void Release();
	bool IsHeldByCaller() const;
	// Gives up every level that the caller holds.
	void ReleaseAll();

	// Refuses every later Acquire and wakes the waiting ones. The owner keeps
	// holding it, so that the destructors that run next still see it held.
	void MarkGone();
	void WaitUntilGone();

private:
	mutable std::mutex fMutex;
	std::condition_variable fChanged;
	std::thread::id fOwner;
	int32 fCount;
	bool fGone;
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_BLOCKING_LOCK_H
