// A bitmap's memory and the window that has it in place of a copy: a view's
// DrawBitmap of a bitmap that covers the whole frame lends the bitmap's
// memory to the window's update, which presents it to the host as the
// frame, and the bitmap reclaims it before the program may write it again,
// so that the screen never shows a bitmap half written.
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

	explicit BitmapLoan(std::shared_ptr<FrameMemory> memory);
	// The bitmap goes: an update that has it keeps its memory and is told; a
	// host that shows it goes on showing it.
	~BitmapLoan();

	BitmapLoan(const BitmapLoan&) = delete;
	BitmapLoan& operator=(const BitmapLoan&) = delete;

	// Null when the bitmap has no memory.
	static BitmapLoan* Of(const BBitmap& bitmap);
	// The bitmap's pixels, to be read without reclaiming them.
	static const uint8* PixelsOf(const BBitmap& bitmap);

	const std::shared_ptr<FrameMemory>& Memory() const { return fMemory; }

	// Before the program writes the bitmap: an update that has it copies it
	// now, and a host that shows it stops showing it and the display's
	// readers are awaited.
	void Reclaim();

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
	const std::shared_ptr<FrameMemory> fMemory;
	std::mutex fMutex;
	// The running update that has the bitmap, on its window's thread.
	Holder* fHolder;
	// The windows whose host may show the memory.
	std::vector<std::weak_ptr<WindowCore>> fShownBy;
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_BITMAP_LOAN_H
