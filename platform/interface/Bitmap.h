// An off-screen bitmap in main memory.
#ifndef _BITMAP_H
#define _BITMAP_H

#include <GraphicsDefs.h>
#include <Rect.h>

namespace quilvex_platform {
class BitmapLoan;
} // namespace quilvex_platform

class BBitmap
{
public:
	// A B_RGB32 bitmap of (width + 1) x (height + 1) pixels. When the memory
	// cannot be had, the bitmap is invalid: Bits() is null and both lengths
	// are 0. Child views and contiguous memory are not supported, so the two
	// flags must be false.
	BBitmap(BRect bounds, color_space space, bool acceptsViews = false,
	        bool needsContiguous = false);
	virtual ~BBitmap();

	BBitmap(const BBitmap&) = delete;
	BBitmap& operator=(const BBitmap&) = delete;

	status_t InitCheck() const;
	bool IsValid() const;

	BRect Bounds() const;
	// The program writes the bitmap only through what this returns, and
	// only after asking for it, so that a window that shows the bitmap's
	// memory in place of a copy has stopped showing it by then. Where the
	// display keeps what it showed, the pixels may have moved since the
	// last call.
	void* Bits() const;
	int32 BitsLength() const;
	int32 BytesPerRow() const;

private:
	friend class quilvex_platform::BitmapLoan;

	BRect fBounds;
	// The pixels' memory; null when it cannot be had.
	quilvex_platform::BitmapLoan* fLoan;
	int32 fBitsLength;
	int32 fBytesPerRow;
};

#endif // _BITMAP_H
