// What a window keeps: its frame, its views and focus, the frame buffer its
// views draw into, and its updates, resizes and input delivery.
#ifndef QUILVEX_PLATFORM_WINDOW_STATE_H
#define QUILVEX_PLATFORM_WINDOW_STATE_H

#include <memory>
#include <vector>

#include <Rect.h>

#include "FrameBuffer.h"
#include "WindowCore.h"

class BMessage;
class BView;
class BWindow;

namespace quilvex_platform {

struct ViewState;

struct WindowState
{
	WindowState(BWindow* window, BRect frame, const char* title);

	static WindowState* Of(BWindow* window);
	static ViewState* ViewStateOf(BView* view);
	// Stops loudly unless the calling thread holds the window's lock.
	static void RequireLock(const BWindow* window, const char* operation);
	// The same for a view in a window; a view in none needs no lock.
	static void RequireLock(const ViewState& view, const char* operation);
	// The frame that the view draws into, after the checks that drawing
	// needs; null when the frame's memory cannot be had.
	static FrameBuffer* DrawingFrame(BView* view, const char* operation);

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
	FrameBuffer* Frame();

	BWindow* const window;
	std::shared_ptr<WindowCore> core;
	// The content area in screen coordinates.
	BRect frame;
	std::vector<BView*> children;
	BView* focus = nullptr;
	// The frame being drawn; between updates the host has it.
	std::unique_ptr<FrameBuffer> frameBuffer;
	bool shownOnce = false;
	bool hidden = true;

private:
	// Paints what no view covers in the colour of a new view.
	void _FillUncovered(FrameBuffer& buffer) const;
	// In place of a frame of the window's size that cannot be had: a small
	// one that says so. The next update tries the whole size again.
	void _ShowNoFrameNotice();
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_WINDOW_STATE_H
