// What a window keeps: its content area, its views and focus, the frame its
// views draw into, and its update.
#ifndef QUILVEX_PLATFORM_WINDOW_STATE_H
#define QUILVEX_PLATFORM_WINDOW_STATE_H

#include <memory>
#include <vector>

#include <Rect.h>

#include "BitmapMemory.h"
#include "FrameBuffer.h"
#include "WindowCore.h"
#include "WindowUpdate.h"

class BMessage;
class BView;
class BWindow;

namespace quilvex_platform {

struct ViewState;

struct WindowState
{
	WindowState(BWindow* window, BRect contentArea, const char* title);
	// A bitmap that the window lends may be asked for on any thread once
	// the window has gone.
	~WindowState();

	static WindowState* Of(BWindow* window);
	static ViewState* ViewStateOf(BView* view);
	// Stops loudly unless the calling thread holds the window's lock.
	static void RequireLock(const BWindow* window, const char* operation);
	// The same for a view in a window; a view in none needs no lock.
	static void RequireLock(const ViewState& view, const char* operation);
	// The window that the view draws in, after the checks that drawing
	// needs.
	static WindowState* DrawingWindow(BView* view, const char* operation);
	// After the checks that drawing needs, the window's update prepares the
	// frame for the view to draw into and returns it; null when the frame's
	// memory cannot be had.
	static FrameBuffer* PrepareDrawingFrame(BView* view, const char* operation);

	// Queues an update unless one is queued already.
	void RequestUpdate();
	// Takes the newest of the queued sizes, resizes the views, tells them,
	// and updates.
	void Resize(const BMessage& message);

	// The frame of the window's current size, taken back from the host or
	// made when needed.
	void ReclaimFrame();
	// The frame as the window has it; null between updates, or when its
	// memory cannot be had.
	FrameBuffer* CurrentFrame() const;

	// Before a hook of the program's: a bitmap that the window's last frame
	// lent is taken back from the host, and the display's readers of it
	// are awaited, so that the hook may write it.
	void ReclaimLentBitmap();
	// After the hook: the bitmap taken back goes to the host again, unless
	// the hook has presented a newer frame or asked for an update.
	void PresentReclaimedBitmap();

	BWindow* const window;
	std::shared_ptr<WindowCore> core;
	// The content area in screen coordinates.
	BRect contentArea;
	// View pixels per logical pixel, by which DrawString scales its text and
	// where it puts it: the host's last word on it.
	float textScale = 1;
	std::vector<BView*> children;
	BView* focus = nullptr;
	// The pixels being drawn, of the content area's size; between updates
	// the host has them.
	std::unique_ptr<FrameBuffer> frame;
	bool shownOnce = false;
	bool hidden = true;
	// Of the bitmap that the last frame presented lent, null for a frame of
	// the window's own.
	std::shared_ptr<BitmapLender> lender;
	// The window has reclaimed that bitmap for the hooks that run until it
	// presents a frame.
	bool lentBitmapReclaimed = false;
	WindowUpdate update;
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_WINDOW_STATE_H
