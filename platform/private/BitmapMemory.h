// A bitmap's pixels, in memory that the host makes so that a window may lend
// it to the host as its frame in place of a copy. The pixels stay where they
// are for the bitmap's life; what a window lent is its own to take back
// (WindowState's ReclaimLentBitmap), so nothing here waits or copies. While
// a window lends the bitmap, only that window's thread may ask for its bits.
#ifndef QUILVEX_PLATFORM_BITMAP_MEMORY_H
#define QUILVEX_PLATFORM_BITMAP_MEMORY_H

#include <atomic>
#include <memory>
#include <thread>

#include "FrameBuffer.h"

class BBitmap;

namespace quilvex_platform {

// The thread of the window whose host may put the bitmap's memory, none
// while no host may; it outlives the bitmap while that window has it.
class BitmapLender
{
public:
	// Stops loudly when another window's thread lends the bitmap.
	void RequireAsker() const;
	// Whether the calling thread's window may lend the bitmap.
	bool MayLend() const;
	// The window's thread: its host may put the memory from now on.
	void Lend();
	// The window's thread: its host puts nothing of the memory any more.
	void EndLoan();

private:
	std::atomic<std::thread::id> fThread;
};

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
	const std::shared_ptr<BitmapLender>& Lender() const { return fLender; }

private:
	BitmapMemory(std::shared_ptr<FrameMemory> memory, size_t bitsOffset);

	const std::shared_ptr<FrameMemory> fMemory;
	const size_t fBitsOffset;
	const std::shared_ptr<BitmapLender> fLender;
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_BITMAP_MEMORY_H
