// The loan's record is kept under its own lock, so that a Bits() on any
// thread finds the window that has the memory and the window's Present()
// and the record change together: a write can never start while the host
// is about to show the memory.
#include "BitmapLoan.h"

#include <Bitmap.h>

#include <utility>

#include "WindowCore.h"

namespace quilvex_platform {

BitmapLoan::BitmapLoan(std::shared_ptr<FrameMemory> memory)
    : fMemory(std::move(memory)), fHolder(nullptr)
{
}

BitmapLoan::~BitmapLoan()
{
	std::lock_guard<std::mutex> guard(fMutex);
	if (fHolder != nullptr)
		fHolder->BitmapGone(this);
}

BitmapLoan* BitmapLoan::Of(const BBitmap& bitmap)
{
	return bitmap.fLoan;
}

const uint8* BitmapLoan::PixelsOf(const BBitmap& bitmap)
{
	return bitmap.fBits;
}

void BitmapLoan::Reclaim()
{
	std::lock_guard<std::mutex> guard(fMutex);
	if (fHolder != nullptr) {
		Holder* holder = fHolder;
		fHolder = nullptr;
		holder->Reclaimed(this);
	}
	if (fShownBy.empty())
		return;
	for (const std::weak_ptr<WindowCore>& shownBy : fShownBy) {
		if (std::shared_ptr<WindowCore> core = shownBy.lock())
			core->frames.ReclaimMemory(*fMemory);
	}
	fShownBy.clear();
	// A window that has shown another frame since may have left the display
	// a read of the memory that it never waited for; no host shows the
	// memory any more, so the wait is this thread's.
	fMemory->AwaitReaders();
}

bool BitmapLoan::LendTo(Holder* holder)
{
	std::lock_guard<std::mutex> guard(fMutex);
	if (fHolder != nullptr && fHolder != holder)
		return false;
	fHolder = holder;
	return true;
}

void BitmapLoan::CancelLoanTo(Holder* holder)
{
	std::lock_guard<std::mutex> guard(fMutex);
	if (fHolder == holder)
		fHolder = nullptr;
}

bool BitmapLoan::Present(const std::shared_ptr<WindowCore>& core,
                         std::unique_ptr<FrameBuffer>& frame)
{
	std::lock_guard<std::mutex> guard(fMutex);
	fHolder = nullptr;
	// Windows that have gone are forgotten here, so that the list stays as
	// short as the windows that show the bitmap.
	std::erase_if(fShownBy, [&](const std::weak_ptr<WindowCore>& shownBy) {
		std::shared_ptr<WindowCore> known = shownBy.lock();
		return known == nullptr || known == core;
	});
	fShownBy.push_back(core);
	return core->frames.Present(frame);
}

} // namespace quilvex_platform
