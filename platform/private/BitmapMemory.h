// A bitmap's pixels, in memory that the host makes so that a window may lend
// it to the host as its frame in place of a copy. The pixels stay where they
// are for the bitmap's life; what a window lent is its own to take back
// (WindowState's ReclaimLentBitmap), so nothing here waits or copies.
#ifndef QUILVEX_PLATFORM_BITMAP_MEMORY_H
#define QUILVEX_PLATFORM_BITMAP_MEMORY_H

#include <memory>

#include "FrameBuffer.h"

class BBitmap;

namespace quilvex_platform {

class BitmapMemory
{
public:
	// Memory for bits of the length, with a page after them that faults
	// when it is read or written, so that a write past the end faults
	// instead of corrupting a neighbour; null when it cannot be had.
	static std::unique_ptr<BitmapMemory> Make(size_t bitsLength);

	BitmapMemory(const BitmapMemory&) = delete;
	BitmapMemory& operator=(const BitmapMemory&) = delete;

	// Null when the bitmap has no memory.
	static const BitmapMemory* Of(const BBitmap& bitmap);

	// The memory outlives the bitmap while a host may put it.
	const std::shared_ptr<FrameMemory>& Memory() const { return fMemory; }
	uint8* Bits() const
	{
		return static_cast<uint8*>(fMemory->Bytes()) + fBitsOffset;
	}

private:
	BitmapMemory(std::shared_ptr<FrameMemory> memory, size_t bitsOffset);

	const std::shared_ptr<FrameMemory> fMemory;
	const size_t fBitsOffset;
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_BITMAP_MEMORY_H
