// What a window keeps: its content area, its views and focus, the frame its
// views draw into or the bitmap lent in its place, and its updates, resizes
// and input delivery.
#ifndef QUILVEX_PLATFORM_WINDOW_STATE_H
#define QUILVEX_PLATFORM_WINDOW_STATE_H

#include <memory>
#include <vector>

#include <Rect.h>

#include "FrameBuffer.h"
#include "FramePainting.h"
#include "WindowCore.h"

class BMessage;
class BView;
class BWindow;

namespace quilvex_platform {

class BitmapLoan;
struct ViewState;

struct WindowState
{
	WindowState(BWindow* window, BRect contentArea, const char* title);

	static WindowState* Of(BWindow* window);
	static ViewState* ViewStateOf(BView* view);
	// Stops loudly unless the calling thread holds the window's lock.
	static void RequireLock(const BWindow* window, const char* operation);
	// The same for a view in a window; a view in none needs no lock.
	static void RequireLock(const ViewState& view, const char* operation);
	// The window that the view draws in, after the checks that drawing
	// needs.
	static WindowState* DrawingWindow(BView* view, const char* operation);
	// The frame that the view draws into, after the checks that drawing
	// needs; null when the frame's memory cannot be had.
	static FrameBuffer* DrawingFrameOf(BView* view, const char* operation);

	// Queues an update unless one is queued already.
	void RequestUpdate();
	// Erases and draws every view, then hands the frame to the host.
	void Update();
	// Takes the newest of the queued sizes, resizes the views, tells them,
	// and updates.
	void Resize(const BMessage& message);
	void DeliverKeyDown(const BMessage& message);
	void DeliverMouseDown(const BMessage& message);

	// The frame of the window's current size, taken back from the host or
	// made when needed.
	FrameBuffer* CurrentFrame();
	// What a drawing call draws into: in an update, the window's frame as
	// the update has drawn it so far, made when first drawn into, with a
	// bitmap drawn over the whole of it copied into it first.
	FrameBuffer* DrawingFrame();
	// In an update, a bitmap of the frame's size drawn at its top left and
	// covering it is lent to the host as the frame, unless something is
	// drawn over it, where the display ignores the pixels' fourth byte;
	// false when the bitmap is to be copied instead.
	bool LendBitmap(BitmapLoan* loan, const uint8* bits, int32 width,
	                int32 height, PixelRect clip, int32 x, int32 y);
	// The loan's lock is held: the program is about to write the bitmap
	// that this update drew, which is copied into the frame now.
	void CopyLoan();
	// The lent bitmap goes; its memory stays lent.
	void ForgetLoanRecord(BitmapLoan* loan);

	BWindow* const window;
	std::shared_ptr<WindowCore> core;
	// The content area in screen coordinates.
	BRect contentArea;
	std::vector<BView*> children;
	BView* focus = nullptr;
	// The pixels being drawn, of the content area's size; between updates
	// the host has them.
	std::unique_ptr<FrameBuffer> frame;
	bool shownOnce = false;
	bool hidden = true;

private:
	// A bitmap that the running update has drawn over the whole frame.
	struct PendingLoan
	{
		std::shared_ptr<FrameMemory> memory;
		uint32* pixels = nullptr;
		// Null once the bitmap has gone.
		BitmapLoan* record = nullptr;
	};

	// The frame erased, as every update begins, and the colours filled of
	// the views whose Draw has begun.
	void _PrepareFrame();
	void _CopyLoanIntoFrame();
	PixelRect _WholeWindow() const;
	// Paints what no view covers in the colour of a new view.
	void _FillUncovered(FrameBuffer& buffer) const;
	// In place of a frame of the window's size that cannot be had: a small
	// one that says so. The next update tries the whole size again.
	void _ShowNoFrameNotice();

	bool fUpdating = false;
	// The frame has been made and erased in the running update.
	bool fFramePrepared = false;
	// How many views' Draw the running update has begun.
	size_t fViewsBegun = 0;
	PendingLoan fLoan;
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_WINDOW_STATE_H
