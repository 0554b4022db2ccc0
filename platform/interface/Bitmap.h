// An off-screen bitmap in main memory.
#ifndef _BITMAP_H
#define _BITMAP_H

#include <GraphicsDefs.h>
#include <Rect.h>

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
	void* Bits() const;
	int32 BitsLength() const;
	int32 BytesPerRow() const;

private:
	BRect fBounds;
	uint8* fBits;
	int32 fBitsLength;
	int32 fBytesPerRow;
};

#endif // _BITMAP_H
