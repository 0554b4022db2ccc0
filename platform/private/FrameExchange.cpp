// The frame exchange: only pointers move under its lock, and the window
// waits for the display's reads outside it.
#include "FrameExchange.h"

namespace quilvex_platform {

FrameExchange::FrameExchange()
    : fReclaimed(false), fUnshown(false), fNoticePending(false),
      fShownSequence(0)
{
}

std::unique_ptr<FrameBuffer> FrameExchange::Reclaim(int32 width, int32 height)
{
	std::unique_ptr<FrameBuffer> frame;
	{
		std::lock_guard<std::mutex> guard(fMutex);
		if (fLent == nullptr || fLent->pixels == nullptr || fLent->borrowed ||
		    fLent->width != width || fLent->height != height)
			return nullptr;
		frame = std::move(fLent);
		fReclaimed = true;
	}
	// The host shows nothing of it from now on; what it showed before, the
	// display may still be reading.
	frame->memory->AwaitReaders();
	return frame;
}

void FrameExchange::TakeBack(const FrameMemory& memory)
{
	std::unique_ptr<FrameBuffer> frame;
	{
		std::lock_guard<std::mutex> guard(fMutex);
		if (fLent == nullptr || fLent->memory.get() != &memory)
			return;
		frame = std::move(fLent);
		fReclaimed = true;
	}
	frame->memory->AwaitReaders();
}

bool FrameExchange::Present(std::unique_ptr<FrameBuffer>& frame)
{
	std::lock_guard<std::mutex> guard(fMutex);
	fLent.swap(frame);
	fReclaimed = false;
	fUnshown = true;
	bool notify = !fNoticePending;
	fNoticePending = true;
	return notify;
}

void FrameExchange::TakeNotice()
{
	std::lock_guard<std::mutex> guard(fMutex);
	fNoticePending = false;
}

bool FrameExchange::IsPresented() const
{
	std::lock_guard<std::mutex> guard(fMutex);
	return !fUnshown && !fNoticePending;
}

} // namespace quilvex_platform
