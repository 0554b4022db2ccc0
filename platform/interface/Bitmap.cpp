// The bitmap's pixel memory is frame memory that the host makes, so that a
// window can lend the bitmap to the display as its frame.
#include <Bitmap.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "BitmapMemory.h"

BBitmap::BBitmap(BRect bounds, color_space space, bool acceptsViews,
                 bool needsContiguous)
    : fBounds(bounds), fMemory(nullptr), fBitsLength(0), fBytesPerRow(0)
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
	fMemory = quilvex_platform::BitmapMemory::Make(bitsLength).release();
	if (fMemory == nullptr)
		return;
	fBitsLength = static_cast<int32>(bitsLength);
	fBytesPerRow = static_cast<int32>(bytesPerRow);
}

BBitmap::~BBitmap()
{
	// A host that may put the memory keeps it until the window's next frame.
	delete fMemory;
}

status_t BBitmap::InitCheck() const
{
	return fMemory != nullptr ? B_OK : B_NO_MEMORY;
}

bool BBitmap::IsValid() const
{
	return fMemory != nullptr;
}

BRect BBitmap::Bounds() const
{
	return fBounds;
}

void* BBitmap::Bits() const
{
	if (fMemory == nullptr)
		return nullptr;
	fMemory->Lender()->RequireAsker();
	return fMemory->Bits();
}

int32 BBitmap::BitsLength() const
{
	return fBitsLength;
}

int32 BBitmap::BytesPerRow() const
{
	return fBytesPerRow;
}
