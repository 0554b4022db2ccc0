// The bitmap's pixel memory comes straight from the kernel, so that deleting
// a bitmap gives its memory back at once, and a page that cannot be read or
// written follows the last row, so that a write past the end faults instead
// of corrupting a neighbour.
#include <Bitmap.h>

#include <cmath>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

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

uint8* MappingStart(uint8* bits, size_t bitsLength)
{
	size_t dataPages = MappingLength(bitsLength) - PageSize();
	return bits - (dataPages - RoundUp(bitsLength, kRowAlignment));
}

} // namespace

BBitmap::BBitmap(BRect bounds, color_space space, bool acceptsViews,
                 bool needsContiguous)
    : fBounds(bounds), fBits(nullptr), fBitsLength(0), fBytesPerRow(0)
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
	void* mapping = mmap(nullptr, mappingLength, PROT_READ | PROT_WRITE,
	                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
	if (mapping == MAP_FAILED)
		return;
	// A whole-view bitmap spans thousands of small pages; on large pages the
	// decode and the copy into the window's frame miss the TLB far less.
	madvise(mapping, mappingLength, MADV_HUGEPAGE);
	uint8* guard = static_cast<uint8*>(mapping) + mappingLength - PageSize();
	if (mprotect(guard, PageSize(), PROT_NONE) != 0) {
		munmap(mapping, mappingLength);
		return;
	}

	fBits = guard - RoundUp(bitsLength, kRowAlignment);
	fBitsLength = static_cast<int32>(bitsLength);
	fBytesPerRow = static_cast<int32>(bytesPerRow);
}

BBitmap::~BBitmap()
{
	if (fBits != nullptr) {
		munmap(MappingStart(fBits, static_cast<size_t>(fBitsLength)),
		       MappingLength(static_cast<size_t>(fBitsLength)));
	}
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
