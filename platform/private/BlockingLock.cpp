// The looper's lock, on a mutex and a condition variable so that its owner
// and its count are known.
#include "BlockingLock.h"

#include "ProgrammingError.h"

namespace quilvex_platform {

BlockingLock::BlockingLock()
    : fOwner(std::this_thread::get_id()), fCount(1), fGone(false)
{
}

bool BlockingLock::Acquire()
{
	std::unique_lock<std::mutex> guard(fMutex);
	std::thread::id caller = std::this_thread::get_id();
	// The owner passes without waiting, so a nested call only raises the count: from 1 to 2, which
	// then takes two releases.
	fChanged.wait(guard,
	              [&] { return fGone || fCount == 0 || fOwner == caller; });
	// Tested before the owner is, so even the owner gets no further level after MarkGone().
	if (fGone)
		return false;
	fOwner = caller;
	fCount++;
	return true;
}

BlockingLock::Acquisition
BlockingLock::AcquireWithin(std::chrono::milliseconds patience)
{
	std::unique_lock<std::mutex> guard(fMutex);
	std::thread::id caller = std::this_thread::get_id();
	// The condition is tested once more when the patience runs out, so a lock freed at the last
	// moment is still taken.
	if (!fChanged.wait_for(guard, patience, [&] {
		    return fGone || fCount == 0 || fOwner == caller;
	    }))
		return Acquisition::kTimedOut;
	if (fGone)
		return Acquisition::kGone;
	fOwner = caller;
	fCount++;
	return Acquisition::kHeld;
}

void BlockingLock::Release()
{
	std::lock_guard<std::mutex> guard(fMutex);
	if (fCount == 0 || fOwner != std::this_thread::get_id())
		ProgrammingError("Unlock() of a looper that the thread has not locked");
	if (--fCount == 0) {
		fOwner = std::thread::id();
		// Wakes all, because WaitUntilGone() sleeps on the same condition and a single wake-up
		// could be spent on it.
		fChanged.notify_all();
	}
}

bool BlockingLock::IsHeldByCaller() const
{
	std::lock_guard<std::mutex> guard(fMutex);
	return fCount > 0 && fOwner == std::this_thread::get_id();
}

void BlockingLock::ReleaseAll()
{
	std::lock_guard<std::mutex> guard(fMutex);
	// Unlike Release(), a caller that holds nothing just returns.
	if (fCount == 0 || fOwner != std::this_thread::get_id())
		return;
	fCount = 0;
	fOwner = std::thread::id();
	fChanged.notify_all();
}

void BlockingLock::MarkGone()
{
	std::lock_guard<std::mutex> guard(fMutex);
	fGone = true;
	fChanged.notify_all();
}

void BlockingLock::WaitUntilGone()
{
	std::unique_lock<std::mutex> guard(fMutex);
	// Releases wake this wait too, but only fGone ends it.
	fChanged.wait(guard, [&] { return fGone; });
}

} // namespace quilvex_platform
