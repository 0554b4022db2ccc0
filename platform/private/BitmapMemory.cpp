// The bitmap's memory comes straight from the kernel, so that deleting a
// bitmap gives its memory back at once, and ends at a guard page.
#include "BitmapMemory.h"

#include <Bitmap.h>

#include <sys/mman.h>
#include <unistd.h>
#include <utility>

#include "Host.h"
#include "ProgrammingError.h"

namespace quilvex_platform {

namespace {

const size_t kRowAlignment = 64;

size_t PageSize()
{
	static const size_t pageSize = static_cast<size_t>(sysconf(_SC_PAGESIZE));
	return pageSize;
}

size_t RoundUp(size_t value, size_t multiple)
{
	return (value + multiple - 1) / multiple * multiple;
}

} // namespace

void BitmapLender::RequireAsker() const
{
	std::thread::id lender = fThread.load(std::memory_order_acquire);
	if (lender != std::thread::id() && lender != std::this_thread::get_id()) {
		// Its display may be reading the memory that the caller would write.
		ProgrammingError("BBitmap::Bits() on another thread than that of the "
		                 "window which shows the bitmap");
	}
}

bool BitmapLender::MayLend() const
{
	std::thread::id lender = fThread.load(std::memory_order_acquire);
	return lender == std::thread::id() || lender == std::this_thread::get_id();
}

void BitmapLender::Lend()
{
	fThread.store(std::this_thread::get_id(), std::memory_order_release);
}

void BitmapLender::EndLoan()
{
	fThread.store(std::thread::id(), std::memory_order_release);
}

std::unique_ptr<BitmapMemory> BitmapMemory::Make(size_t bitsLength)
{
	// The pixels end as close to the guard page as the alignment allows.
	size_t alignedLength = RoundUp(bitsLength, kRowAlignment);
	size_t pixelPages = RoundUp(alignedLength, PageSize());
	std::shared_ptr<FrameMemory> memory =
	    HostMakeFrameMemory(pixelPages + PageSize());
	if (memory == nullptr)
		return nullptr;
	uint8* guard = static_cast<uint8*>(memory->Bytes()) + pixelPages;
	if (mprotect(guard, PageSize(), PROT_NONE) != 0)
		return nullptr;
	return std::unique_ptr<BitmapMemory>(
	    new BitmapMemory(std::move(memory), pixelPages - alignedLength));
}

BitmapMemory::BitmapMemory(std::shared_ptr<FrameMemory> memory,
                           size_t bitsOffset)
    : fMemory(std::move(memory)), fBitsOffset(bitsOffset),
      fLender(std::make_shared<BitmapLender>())
{
}

const BitmapMemory* BitmapMemory::Of(const BBitmap& bitmap)
{
	return bitmap.fMemory;
}

} // namespace quilvex_platform
