// The loan's record is kept under its own lock, so that a Bits() on any
// thread finds the window that has the memory and the window's Present()
// and the record change together: a write can never start while the host
// is about to show the memory.
#include "BitmapLoan.h"

#include <Bitmap.h>

#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

#include "FrameExchange.h"
#include "Host.h"
#include "WindowCore.h"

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

// The memory holds the pixels, rounded up to whole pages, then the guard
// page; it comes straight from the kernel, so that deleting a bitmap gives
// its memory back at once.
std::shared_ptr<FrameMemory> MakeGuardedMemory(size_t length)
{
	std::shared_ptr<FrameMemory> memory = HostMakeFrameMemory(length);
	if (memory == nullptr)
		return nullptr;
	uint8* guard = static_cast<uint8*>(memory->Bytes()) + length - PageSize();
	if (mprotect(guard, PageSize(), PROT_NONE) != 0)
		return nullptr;
	return memory;
}

} // namespace

std::unique_ptr<BitmapLoan> BitmapLoan::Make(size_t bitsLength)
{
	// The pixels end as close to the guard page as the alignment allows.
	size_t alignedLength = RoundUp(bitsLength, kRowAlignment);
	size_t pixelPages = RoundUp(alignedLength, PageSize());
	std::shared_ptr<FrameMemory> memory =
	    MakeGuardedMemory(pixelPages + PageSize());
	if (memory == nullptr)
		return nullptr;
	return std::make_unique<BitmapLoan>(std::move(memory),
	                                    pixelPages - alignedLength, bitsLength);
}

BitmapLoan::BitmapLoan(std::shared_ptr<FrameMemory> memory, size_t bitsOffset,
                       size_t bitsLength)
    : fBitsOffset(bitsOffset), fBitsLength(bitsLength),
      fMemory(std::move(memory)), fHolder(nullptr)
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

BitmapLoan::Pixels BitmapLoan::Current()
{
	std::lock_guard<std::mutex> guard(fMutex);
	return {fMemory, _BitsIn(*fMemory)};
}

uint8* BitmapLoan::Reclaim()
{
	std::lock_guard<std::mutex> guard(fMutex);
	if (fHolder != nullptr) {
		Holder* holder = fHolder;
		fHolder = nullptr;
		holder->Reclaimed(this);
	}
	bool shown = !fShownBy.empty();
	for (const std::weak_ptr<WindowCore>& shownBy : fShownBy) {
		if (std::shared_ptr<WindowCore> core = shownBy.lock()) {
			core->frames.ReclaimMemory(*fMemory);
			if (fSpare != nullptr)
				core->frames.ReclaimMemory(*fSpare);
		}
	}
	fShownBy.clear();
	// No host shows the memory any more. What a host showed, the display
	// may keep as long as it likes, or still be reading; a window that has
	// shown another frame since may have left it a read that it never
	// waited for.
	if (fMemory->IsKeptByDisplay())
		_MoveFromKeptMemory();
	else if (shown)
		fMemory->AwaitReaders();
	return _BitsIn(*fMemory);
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

uint8* BitmapLoan::_BitsIn(const FrameMemory& memory) const
{
	return static_cast<uint8*>(memory.Bytes()) + fBitsOffset;
}

void BitmapLoan::_MoveFromKeptMemory()
{
	std::shared_ptr<FrameMemory> next;
	// The display lets go of the spare once it has shown what came after
	// it, soon after as a rule: as a window waits for a spare frame, the
	// short wait spares new memory, which would be faulted in page by page.
	if (fSpare != nullptr &&
	    fSpare->AwaitReadersFor(FrameExchange::kReleasePatience))
		next = std::move(fSpare);
	else
		next = MakeGuardedMemory(fMemory->Length());
	if (next == nullptr) {
		fMemory->AwaitReaders();
		return;
	}
	memcpy(_BitsIn(*next), _BitsIn(*fMemory), fBitsLength);
	// A spare that the display keeps as well goes without waiting: what the
	// display keeps of it is the display's until it lets go of it too.
	fSpare = std::move(fMemory);
	fMemory = std::move(next);
}

} // namespace quilvex_platform
