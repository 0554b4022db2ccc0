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
	std::lock_guard<std::mutex> guard(fMutex);
	fNoticePending = false;
	if (fWaitingIsNew) {
		fWaiting.swap(fShown);
		fWaitingIsNew = false;
	}
}

bool FrameExchange::IsPresented() const
{
	std::lock_guard<std::mutex> guard(fMutex);
	return !fWaitingIsNew && !fNoticePending;
}

} // namespace quilvex_platform
