// An off-screen bitmap in main memory.
#ifndef _BITMAP_H
#define _BITMAP_H

#include <GraphicsDefs.h>
#include <Rect.h>

namespace quilvex_platform {
class BitmapMemory;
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
	// The pixels, at the same place for the bitmap's life. A window that
	// draws the bitmap over its whole frame may lend this memory to the
	// display in place of a copy, and takes it back before it runs any hook
	// of the program's; so the thread of the window that drew the bitmap may
	// write it in its hooks, and another thread only while that window
	// presents other frames or is gone.
	void* Bits() const;
	int32 BitsLength() const;
	int32 BytesPerRow() const;

private:
	friend class quilvex_platform::BitmapMemory;

	BRect fBounds;
	// The pixels' memory; null when it cannot be had.
	quilvex_platform::BitmapMemory* fMemory;
	int32 fBitsLength;
	int32 fBytesPerRow;
};

#endif // _BITMAP_H
