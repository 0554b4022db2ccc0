// A bitmap's memory and the window that has it in place of a copy: a view's
// DrawBitmap of a bitmap that covers the whole frame lends the bitmap's
// memory to the window's update, which presents it to the host as the
// frame, and the bitmap reclaims it before the program may write it again,
// so that the screen never shows a bitmap half written. A display that
// keeps a shown frame until it lets go of it, as a Wayland compositor may,
// keeps the bitmap's memory too: the bitmap's pixels then move, copied,
// into memory that the display does not keep, and the memory kept becomes
// the bitmap's spare for when they move again.
#ifndef QUILVEX_PLATFORM_BITMAP_LOAN_H
#define QUILVEX_PLATFORM_BITMAP_LOAN_H

#include <memory>
#include <mutex>
#include <vector>

#include "FrameBuffer.h"

class BBitmap;

namespace quilvex_platform {

struct WindowCore;

class BitmapLoan
{
public:
	// What a running update that has the bitmap is told, under the loan's
	// lock, on the thread that holds its window's lock.
	class Holder
	{
	public:
		// The program is about to write the bitmap: the holder copies it
		// into its own frame now.
		virtual void Reclaimed(BitmapLoan* loan) = 0;
		// The bitmap goes; its memory stays with the holder.
		virtual void BitmapGone(BitmapLoan* loan) = 0;

	protected:
		~Holder() = default;
	};

	// Memory for bits of the length, with a page after them that faults
	// when it is read or written, so that a write past the end faults
	// instead of corrupting a neighbour; null when it cannot be had.
	static std::unique_ptr<BitmapLoan> Make(size_t bitsLength);
	// The pixels are the length at the offset in the memory.
	BitmapLoan(std::shared_ptr<FrameMemory> memory, size_t bitsOffset,
	           size_t bitsLength);
	// The bitmap goes: an update that has it keeps its memory and is told; a
	// host that shows it goes on showing it.
	~BitmapLoan();

	BitmapLoan(const BitmapLoan&) = delete;
	BitmapLoan& operator=(const BitmapLoan&) = delete;

	// Null when the bitmap has no memory.
	static BitmapLoan* Of(const BBitmap& bitmap);

	// The memory that holds the pixels now, and where they are in it, to be
	// read without reclaiming them.
	struct Pixels
	{
		std::shared_ptr<FrameMemory> memory;
		uint8* bits;
	};
	Pixels Current();

	// Before the program writes the bitmap: an update that has it copies it
	// now, a host that shows it stops showing it and the display's readers
	// are awaited, and pixels that the display keeps move. Returns where the
	// pixels are.
	uint8* Reclaim();

	// The window's thread, in an update that has drawn the bitmap over the
	// whole frame and may present it as the frame. False when another
	// window's running update has it: this one copies the bitmap then.
	bool LendTo(Holder* holder);
	// The same update has drawn over it, or has drawn another bitmap in its
	// place.
	void CancelLoanTo(Holder* holder);
	// The update ends: the frame, made of the bitmap's memory, goes to the
	// host. Returns what the exchange's Present() does.
	bool Present(const std::shared_ptr<WindowCore>& core,
	             std::unique_ptr<FrameBuffer>& frame);

private:
	uint8* _BitsIn(const FrameMemory& memory) const;
	// The pixels move into the spare, or into new memory when the display
	// keeps the spare as well; they stay where they are, and the display's
	// readers are awaited, when no memory can be had.
	void _MoveFromKeptMemory();

	const size_t fBitsOffset;
	const size_t fBitsLength;
	std::mutex fMutex;
	std::shared_ptr<FrameMemory> fMemory;
	// The memory that the pixels were in before they moved last, which the
	// display may still keep; null until they have moved.
	std::shared_ptr<FrameMemory> fSpare;
	// The running update that has the bitmap, on its window's thread.
	Holder* fHolder;
	// The windows whose host may show the memory.
	std::vector<std::weak_ptr<WindowCore>> fShownBy;
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_BITMAP_LOAN_H
