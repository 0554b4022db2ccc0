// The frame exchange: only pointers move under its lock.
#include "FrameExchange.h"

namespace quilvex_platform {

FrameExchange::FrameExchange() : fWaitingIsNew(false), fNoticePending(false) {}

bool FrameExchange::Present(std::unique_ptr<FrameBuffer>& frame)
{
	std::lock_guard<std::mutex> guard(fMutex);
	fWaiting.swap(frame);
	fWaitingIsNew = true;
	bool notify = !fNoticePending;
	fNoticePending = true;
	return notify;
}

void FrameExchange::TakeNewest()
{
	// Given back after the lock, so that the window never waits for it.
	std::unique_ptr<FrameBuffer> stale;
	std::lock_guard<std::mutex> guard(fMutex);
	fNoticePending = false;
	if (fWaitingIsNew) {
		fWaiting.swap(fShown);
		fWaitingIsNew = false;
		// The window draws at the size of its newest frame, so one of
		// another size would only be thrown away later while it holds
		// memory.
		if (fWaiting != nullptr && fShown != nullptr &&
		    (fWaiting->width != fShown->width ||
		     fWaiting->height != fShown->height)) {
			stale = std::move(fWaiting);
		}
	}
}

bool FrameExchange::IsPresented() const
{
	std::lock_guard<std::mutex> guard(fMutex);
	return !fWaitingIsNew && !fNoticePending;
}

} // namespace quilvex_platform
