// A bitmap's memory and the window that has it in place of a copy: a view's
// DrawBitmap of a bitmap that covers the whole frame lends the bitmap's
// memory to the host as the frame, and the bitmap takes it back before the
// program may write it again, so that the screen never shows a bitmap half
// written.
#ifndef QUILVEX_PLATFORM_BITMAP_LOAN_H
#define QUILVEX_PLATFORM_BITMAP_LOAN_H

#include <memory>
#include <mutex>
#include <vector>

#include "FrameBuffer.h"

class BBitmap;

namespace quilvex_platform {

struct WindowCore;
class WindowUpdate;

class BitmapLoan
{
public:
	explicit BitmapLoan(std::shared_ptr<FrameMemory> memory);
	// The bitmap goes: an update that drew it keeps its memory and forgets
	// the bitmap; a host that shows it goes on showing it.
	~BitmapLoan();

	BitmapLoan(const BitmapLoan&) = delete;
	BitmapLoan& operator=(const BitmapLoan&) = delete;

	// Null when the bitmap has no memory.
	static BitmapLoan* Of(const BBitmap& bitmap);
	// The bitmap's pixels, to be read without taking the loan back.
	static const uint8* PixelsOf(const BBitmap& bitmap);

	const std::shared_ptr<FrameMemory>& Memory() const { return fMemory; }

	// Before the program writes the bitmap: an update that drew it copies it
	// into the window's own frame now, and a host that shows it stops
	// showing it and waits for the display's reads.
	void TakeBack();

	// The window's thread, in an update that has drawn the bitmap over the
	// whole frame and may present it as the frame. False when another
	// window's running update has it: this one copies the bitmap then.
	bool DrawnBy(WindowUpdate* update);
	// The same update has drawn over it, or has drawn another bitmap in its
	// place.
	void Forget(WindowUpdate* update);
	// The update ends: the frame, made of the bitmap's memory, goes to the
	// host. Returns what the exchange's Present() does.
	bool Lend(const std::shared_ptr<WindowCore>& core,
	          std::unique_ptr<FrameBuffer>& frame);

private:
	const std::shared_ptr<FrameMemory> fMemory;
	std::mutex fMutex;
	// The window's running update that drew the bitmap, on the window's
	// thread.
	WindowUpdate* fDrawnBy;
	// The windows whose host may show the memory.
	std::vector<std::weak_ptr<WindowCore>> fShownBy;
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_BITMAP_LOAN_H
