// The frame exchange: only pointers move under its lock, and the window
// waits for the display's reads outside it.
#include "FrameExchange.h"

#include <algorithm>

namespace quilvex_platform {

FrameExchange::FrameExchange()
    : fReclaimed(false), fBitmapReclaimed(false), fPutRefused(false),
      fUnput(false), fNoticePending(false), fPutSequence(0)
{
}

std::unique_ptr<FrameBuffer> FrameExchange::Reclaim(int32 width, int32 height)
{
	std::unique_ptr<FrameBuffer> frame;
	// Spares of another size come from resizes; they go outside the lock.
	std::vector<std::unique_ptr<FrameBuffer>> unfit;
	{
		std::lock_guard<std::mutex> guard(fMutex);
		for (std::unique_ptr<FrameBuffer>& spare : fSpares) {
			if (spare->width != width || spare->height != height)
				unfit.push_back(std::move(spare));
		}
		std::erase(fSpares, nullptr);
		if (fPresented != nullptr && fPresented->pixels != nullptr &&
		    !fPresented->ofBitmap && fPresented->width == width &&
		    fPresented->height == height &&
		    !fPresented->memory->IsKeptByDisplay()) {
			frame = std::move(fPresented);
			fReclaimed = true;
		} else {
			auto free =
			    std::find_if(fSpares.begin(), fSpares.end(),
			                 [](const std::unique_ptr<FrameBuffer>& spare) {
				                 return !spare->memory->IsKeptByDisplay();
			                 });
			if (free == fSpares.end() && !fSpares.empty())
				free = fSpares.begin();
			if (free == fSpares.end())
				return nullptr;
			frame = std::move(*free);
			fSpares.erase(free);
		}
	}
	unfit.clear();
	// The host shows nothing of it from now on; what it showed before, the
	// display may still be reading.
	if (frame->memory->AwaitReadersFor(kReleasePatience))
		return frame;
	// A display may keep a frame as long as it likes: the frame stays a
	// spare, unless there are enough, and the window draws into a new one.
	// A frame is let go of without waiting, since what the display keeps of
	// it is the display's until it lets go of it as well.
	std::lock_guard<std::mutex> guard(fMutex);
	if (fSpares.size() < kMostSpares)
		fSpares.push_back(std::move(frame));
	else
		unfit.push_back(std::move(frame));
	return nullptr;
}

std::shared_ptr<FrameMemory> FrameExchange::ReclaimLentBitmap()
{
	std::lock_guard<std::mutex> guard(fMutex);
	if (fReclaimed || fPresented == nullptr || !fPresented->ofBitmap)
		return nullptr;
	fReclaimed = true;
	fBitmapReclaimed = true;
	fPutRefused = false;
	return fPresented->memory;
}

bool FrameExchange::PresentReclaimedBitmap()
{
	std::lock_guard<std::mutex> guard(fMutex);
	if (!fBitmapReclaimed)
		return false;
	fBitmapReclaimed = false;
	fReclaimed = false;
	if (!fPutRefused || fNoticePending)
		return false;
	fPutRefused = false;
	fNoticePending = true;
	return true;
}

bool FrameExchange::Present(std::unique_ptr<FrameBuffer>& frame)
{
	std::lock_guard<std::mutex> guard(fMutex);
	fPresented.swap(frame);
	if (frame != nullptr && fPresented != nullptr && frame->pixels != nullptr &&
	    !frame->ofBitmap && frame->width == fPresented->width &&
	    frame->height == fPresented->height && fSpares.size() < kMostSpares)
		fSpares.push_back(std::move(frame));
	fReclaimed = false;
	fBitmapReclaimed = false;
	fPutRefused = false;
	fUnput = true;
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
	return !fUnput && !fNoticePending;
}

} // namespace quilvex_platform
