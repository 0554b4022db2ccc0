// A window's update: every view erased and drawn into the window's frame,
// which then goes to the host. The frame is erased and made only when the
// update first draws into it: an update that draws one bitmap over the
// whole window lends the host the bitmap's memory instead, where the
// display lets go of it at once, and makes no frame.
#ifndef QUILVEX_PLATFORM_WINDOW_UPDATE_H
#define QUILVEX_PLATFORM_WINDOW_UPDATE_H

#include <cstddef>
#include <memory>

#include "FrameBuffer.h"
#include "FramePainting.h"

namespace quilvex_platform {

class BitmapLender;
class BitmapMemory;
struct WindowState;

class WindowUpdate final
{
public:
	explicit WindowUpdate(WindowState& window);

	WindowUpdate(const WindowUpdate&) = delete;
	WindowUpdate& operator=(const WindowUpdate&) = delete;

	// Erases and draws every view, then hands the frame to the host.
	void Run();
	// Before a drawing call draws: in an update, the window's frame is made
	// and erased when first drawn into, with a bitmap lent so far copied
	// into it; outside one, the frame of the window's size is reclaimed.
	void PrepareFrame();
	// What a drawing call draws into, once prepared; null when the frame's
	// memory cannot be had.
	FrameBuffer* DrawingFrame() const;
	// In an update, a bitmap of the frame's size drawn at its top left and
	// covering it is lent to the host as the frame, unless something is
	// drawn over it, where the display ignores the pixels' fourth byte and
	// lets go of what it reads at once; false when the bitmap is to be
	// copied instead. The update presents the bitmap as it is when the
	// update ends.
	bool LendBitmap(const BitmapMemory& bitmap, int32 width, int32 height,
	                PixelRect clip, int32 x, int32 y);

private:
	// A bitmap that the running update has drawn over the whole frame.
	struct PendingLoan
	{
		std::shared_ptr<FrameMemory> memory;
		uint32* pixels = nullptr;
		std::shared_ptr<BitmapLender> lender;
	};

	// The frame erased, as every update begins, and the colours filled of
	// the views whose Draw has begun.
	void _EraseFrame();
	void _CopyLoanIntoFrame();
	PixelRect _WholeWindow() const;
	// Paints what no view covers in the colour of a new view.
	void _FillUncovered(FrameBuffer& buffer) const;
	// In place of a frame of the window's size that cannot be had: a small
	// one that says so. The next update tries the whole size again.
	void _ShowNoFrameNotice();

	WindowState& fWindow;
	bool fUpdating = false;
	// The frame has been made and erased in the running update.
	bool fFramePrepared = false;
	// How many views' Draw the running update has begun.
	size_t fViewsBegun = 0;
	PendingLoan fLoan;
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_WINDOW_UPDATE_H
