// The bitmap's pixel memory is frame memory that the host makes, straight
// from the kernel, so that deleting a bitmap gives its memory back at once
// and a window can hand the bitmap to the display as its frame; a page that
// cannot be read or written follows the last row, so that a write past the
// end faults instead of corrupting a neighbour.
#include <Bitmap.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <sys/mman.h>
#include <unistd.h>

#include "BitmapLoan.h"
#include "Host.h"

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

// The mapping holds the pixel memory, rounded up to whole pages, then the
// guard page. The pixels end as close to the guard page as the alignment
// allows.
size_t MappingLength(size_t bitsLength)
{
	return RoundUp(RoundUp(bitsLength, kRowAlignment), PageSize()) + PageSize();
}

} // namespace

BBitmap::BBitmap(BRect bounds, color_space space, bool acceptsViews,
                 bool needsContiguous)
    : fBounds(bounds), fLoan(nullptr), fBits(nullptr), fBitsLength(0),
      fBytesPerRow(0)
{
	if (space != B_RGB32 || acceptsViews || needsContiguous)
		return;

	double columns = std::floor(bounds.right - bounds.left) + 1;
	double rows = std::floor(bounds.bottom - bounds.top) + 1;
	// NaN fails both comparisons, so it is refused here too.
	if (!(columns >= 1 && rows >= 1))
		return;
	double length = columns * rows * 4;
	if (length > INT32_MAX)
		return;

	size_t bytesPerRow = static_cast<size_t>(columns) * 4;
	size_t bitsLength = static_cast<size_t>(length);
	size_t mappingLength = MappingLength(bitsLength);
	std::shared_ptr<quilvex_platform::FrameMemory> memory =
	    quilvex_platform::HostMakeFrameMemory(mappingLength);
	if (memory == nullptr)
		return;
	uint8* guard =
	    static_cast<uint8*>(memory->Bytes()) + mappingLength - PageSize();
	if (mprotect(guard, PageSize(), PROT_NONE) != 0)
		return;

	fLoan = new quilvex_platform::BitmapLoan(std::move(memory));
	fBits = guard - RoundUp(bitsLength, kRowAlignment);
	fBitsLength = static_cast<int32>(bitsLength);
	fBytesPerRow = static_cast<int32>(bytesPerRow);
}

BBitmap::~BBitmap()
{
	// A window that shows the memory keeps it until its next frame.
	delete fLoan;
}

status_t BBitmap::InitCheck() const
{
	return fBits != nullptr ? B_OK : B_NO_MEMORY;
}

bool BBitmap::IsValid() const
{
	return fBits != nullptr;
}

BRect BBitmap::Bounds() const
{
	return fBounds;
}

void* BBitmap::Bits() const
{
	if (fLoan != nullptr)
		fLoan->Reclaim();
	return fBits;
}

int32 BBitmap::BitsLength() const
{
	return fBitsLength;
}

int32 BBitmap::BytesPerRow() const
{
	return fBytesPerRow;
}
