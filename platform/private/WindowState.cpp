// A window's checks for the calls made on it, its frame, and its resizes.
#include "WindowState.h"

#include <AppDefs.h>
#include <Message.h>
#include <View.h>
#include <Window.h>

#include <string>

#include "Host.h"
#include "ProgrammingError.h"
#include "ViewResizing.h"
#include "ViewState.h"

namespace quilvex_platform {

WindowState::WindowState(BWindow* window, BRect contentArea, const char* title)
    : window(window), core(std::make_shared<WindowCore>()),
      contentArea(contentArea), update(*this)
{
	core->title = title != nullptr ? title : "";
}

WindowState::~WindowState()
{
	if (lender != nullptr)
		lender->EndLoan();
}

WindowState* WindowState::Of(BWindow* window)
{
	return window->fWindowState;
}

ViewState* WindowState::ViewStateOf(BView* view)
{
	return view->fViewState;
}

void WindowState::RequireLock(const BWindow* window, const char* operation)
{
	if (!window->IsLocked()) {
		std::string message = std::string(operation) +
		                      " needs the window locked by the calling thread";
		ProgrammingError(message.c_str());
	}
}

void WindowState::RequireLock(const ViewState& view, const char* operation)
{
	if (view.window != nullptr)
		RequireLock(view.window, operation);
}

WindowState* WindowState::DrawingWindow(BView* view, const char* operation)
{
	BWindow* window = view->Window();
	if (window == nullptr) {
		std::string message = std::string(operation) + " needs a window";
		ProgrammingError(message.c_str());
	}
	RequireLock(window, operation);
	return Of(window);
}

FrameBuffer* WindowState::PrepareDrawingFrame(BView* view,
                                              const char* operation)
{
	WindowUpdate& update = DrawingWindow(view, operation)->update;
	update.PrepareFrame();
	return update.DrawingFrame();
}

void WindowState::RequestUpdate()
{
	if (!core->updatePending.exchange(true))
		window->PostMessage(B_WINDOW_UPDATE);
}

void WindowState::ReclaimFrame()
{
	int32 width = contentArea.IntegerWidth() + 1;
	int32 height = contentArea.IntegerHeight() + 1;
	if (frame != nullptr && (frame->width != width || frame->height != height))
		frame.reset();
	if (frame == nullptr)
		frame = core->frames.Reclaim(width, height);
	if (frame == nullptr)
		frame = std::make_unique<FrameBuffer>(width, height);
}

FrameBuffer* WindowState::CurrentFrame() const
{
	return frame != nullptr && frame->pixels != nullptr ? frame.get() : nullptr;
}

void WindowState::ReclaimLentBitmap()
{
	// On X the wait is the reply to a request sent after the server's copy,
	// which has often come while the program decoded; offscreen the host
	// reads under the exchange's lock and there is nothing to wait for.
	if (lentBitmapReclaimed)
		return;
	std::shared_ptr<FrameMemory> lent = core->frames.ReclaimLentBitmap();
	if (lent == nullptr)
		return;
	lent->AwaitReaders();
	lentBitmapReclaimed = true;
	if (lender != nullptr)
		lender->EndLoan();
}

void WindowState::PresentReclaimedBitmap()
{
	// A frame presented by the hook has replaced the bitmap; an update
	// that the hook asked for will.
	if (!lentBitmapReclaimed || core->updatePending)
		return;
	lentBitmapReclaimed = false;
	if (lender != nullptr)
		lender->Lend();
	if (core->frames.PresentReclaimedBitmap())
		HostFramePresented(core->id);
}

void WindowState::Resize(const BMessage& message)
{
	float width = contentArea.Width();
	float height = contentArea.Height();
	message.FindFloat("width", &width);
	message.FindFloat("height", &height);
	message.FindFloat(kTextScaleField, &textScale);
	// Only the newest size counts; the ones queued behind it are merged.
	for (QueuedMessage& later : core->looper->queue.TakeAll(B_WINDOW_RESIZED)) {
		later.message->FindFloat("width", &width);
		later.message->FindFloat("height", &height);
		later.message->FindFloat(kTextScaleField, &textScale);
	}

	float dw = width - contentArea.Width();
	float dh = height - contentArea.Height();
	contentArea.right = contentArea.left + width;
	contentArea.bottom = contentArea.top + height;

	ResizeViews(children, dw, dh);
	window->FrameResized(width, height);

	// The update runs now, before the frame of the new size goes out; one
	// that the views asked for meanwhile is part of it.
	core->looper->queue.TakeAll(B_WINDOW_UPDATE);
	update.Run();
}

} // namespace quilvex_platform
