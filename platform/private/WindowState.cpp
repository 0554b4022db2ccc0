// A window's updates and the input it hands to its views. Every update draws
// every view into the frame that the host showed last, so that nothing of
// the last picture is left in it. The frame is erased and made only when the
// update first draws into it: an update that draws one bitmap over the whole
// window hands the host the bitmap's memory instead, and makes no frame.
#include "WindowState.h"

#include <AppDefs.h>
#include <Message.h>
#include <View.h>
#include <Window.h>

#include <algorithm>
#include <cstring>

#include "BitmapLoan.h"
#include "FramePainting.h"
#include "Host.h"
#include "Instrumentation.h"
#include "ProgrammingError.h"
#include "ViewState.h"
#include "WindowWhite.h"

namespace quilvex_platform {

namespace {

// Shown when the memory for a frame of the window's size cannot be had, on
// a band of a frame that can; the host shows the rest of the window plain.
const char kNoFrameNotice[] =
    "Not enough memory to draw this window at this size.";
const rgb_color kNoticeInk = {0, 0, 0, 255};
const int32 kNoticeWidth = 480;
const int32 kNoticeHeight = 40;
const BPoint kNoticePen(10, 25);

const uint32 kFollowBottom = 3;
const uint32 kFollowRight = 4;
const uint32 kFollowCentre = 5;

// How far an edge moves when its parent grows by delta, by the rule that the
// resizing mode gives it: an edge that follows the far edge (bottom or right)
// moves along, one that follows the centre moves half as far, and one that
// follows the near edge (top or left) stays.
float EdgeShift(uint32 rule, uint32 farRule, float delta)
{
	if (rule == farRule)
		return delta;
	if (rule == kFollowCentre)
		return delta / 2;
	return 0;
}

BRect FollowResize(BRect frame, uint32 mode, float dw, float dh)
{
	frame.top += EdgeShift((mode >> 12) & 0xf, kFollowBottom, dh);
	frame.left += EdgeShift((mode >> 8) & 0xf, kFollowRight, dw);
	frame.bottom += EdgeShift((mode >> 4) & 0xf, kFollowBottom, dh);
	frame.right += EdgeShift(mode & 0xf, kFollowRight, dw);
	return frame;
}

} // namespace

WindowState::WindowState(BWindow* window, BRect contentArea, const char* title)
    : window(window), core(std::make_shared<WindowCore>()),
      contentArea(contentArea)
{
	core->title = title != nullptr ? title : "";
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

FrameBuffer* WindowState::DrawingFrameOf(BView* view, const char* operation)
{
	return DrawingWindow(view, operation)->DrawingFrame();
}

void WindowState::RequestUpdate()
{
	if (!core->updatePending.exchange(true))
		window->PostMessage(B_WINDOW_UPDATE);
}

FrameBuffer* WindowState::CurrentFrame()
{
	int32 width = contentArea.IntegerWidth() + 1;
	int32 height = contentArea.IntegerHeight() + 1;
	if (frame != nullptr && (frame->width != width || frame->height != height))
		frame.reset();
	if (frame == nullptr)
		frame = core->frames.Reclaim(width, height);
	if (frame == nullptr)
		frame = std::make_unique<FrameBuffer>(width, height);
	return frame->pixels != nullptr ? frame.get() : nullptr;
}

FrameBuffer* WindowState::DrawingFrame()
{
	if (!fUpdating)
		return CurrentFrame();
	if (fLoan.memory != nullptr) {
		if (fLoan.record != nullptr)
			fLoan.record->Forget(this);
		_CopyLoanIntoFrame();
	} else if (!fFramePrepared) {
		_PrepareFrame();
	}
	return frame != nullptr && frame->pixels != nullptr ? frame.get() : nullptr;
}

bool WindowState::LendBitmap(BitmapLoan* loan, const uint8* bits, int32 width,
                             int32 height, PixelRect clip, int32 x, int32 y)
{
	PixelRect whole = _WholeWindow();
	PixelRect shown = Intersection(clip, whole);
	bool coversFrame = x == 0 && y == 0 && width == whole.right + 1 &&
	                   height == whole.bottom + 1 && shown.left == 0 &&
	                   shown.top == 0 && shown.right == whole.right &&
	                   shown.bottom == whole.bottom;
	// Elsewhere the copy sets every pixel's fourth byte, as the display needs.
	if (!fUpdating || loan == nullptr || !coversFrame ||
	    !core->displayIgnoresFourthByte || !loan->DrawnBy(this))
		return false;
	// Whatever was drawn before is covered, a bitmap lent before as well.
	if (fLoan.record != nullptr && fLoan.record != loan)
		fLoan.record->Forget(this);
	fLoan.memory = loan->Memory();
	fLoan.pixels = reinterpret_cast<uint32*>(const_cast<uint8*>(bits));
	fLoan.record = loan;
	return true;
}

void WindowState::CopyLoan()
{
	fLoan.record = nullptr;
	_CopyLoanIntoFrame();
}

void WindowState::ForgetLoanRecord(BitmapLoan* loan)
{
	if (fLoan.record == loan)
		fLoan.record = nullptr;
}

void WindowState::_PrepareFrame()
{
	fFramePrepared = true;
	FrameBuffer* buffer = CurrentFrame();
	if (buffer == nullptr)
		return;
	_FillUncovered(*buffer);
	for (size_t i = 0; i < fViewsBegun; i++) {
		ViewState* state = ViewStateOf(children[i]);
		if (!(state->viewColor == B_TRANSPARENT_COLOR)) {
			FillPixels(*buffer, CoveredPixels(state->frame),
			           FrameWord(state->viewColor));
		}
	}
}

void WindowState::_CopyLoanIntoFrame()
{
	PendingLoan loan = std::move(fLoan);
	fLoan = PendingLoan();
	// The bitmap covers the frame: nothing drawn before it shows.
	fFramePrepared = true;
	FrameBuffer* buffer = CurrentFrame();
	if (buffer == nullptr)
		return;
	memcpy(buffer->pixels, loan.pixels,
	       static_cast<size_t>(buffer->BytesPerRow()) * buffer->height);
}

PixelRect WindowState::_WholeWindow() const
{
	return {0, 0, contentArea.IntegerWidth(), contentArea.IntegerHeight()};
}

void WindowState::_ShowNoFrameNotice()
{
	int32 width = std::min(contentArea.IntegerWidth() + 1, kNoticeWidth);
	int32 height = std::min(contentArea.IntegerHeight() + 1, kNoticeHeight);
	frame = std::make_unique<FrameBuffer>(width, height);
	if (frame->pixels == nullptr)
		return;
	FillPixels(*frame, WholeFrame(*frame), FrameWord(kWindowWhite));
	HostDrawText(*frame, BRect(0, 0, width - 1, height - 1), kNoticePen,
	             kNoticeInk, kNoFrameNotice);
}

void WindowState::_FillUncovered(FrameBuffer& buffer) const
{
	// What no view covers is cut down view by view; a rectangle less another
	// leaves at most four: above, below, left and right of it.
	std::vector<PixelRect> uncovered = {WholeFrame(buffer)};
	for (BView* view : children) {
		PixelRect covered = CoveredPixels(view->Frame());
		std::vector<PixelRect> remaining;
		for (const PixelRect& part : uncovered) {
			PixelRect cut = Intersection(part, covered);
			if (cut.IsEmpty()) {
				remaining.push_back(part);
				continue;
			}
			PixelRect pieces[] = {
			    {part.left, part.top, part.right, cut.top - 1},
			    {part.left, cut.bottom + 1, part.right, part.bottom},
			    {part.left, cut.top, cut.left - 1, cut.bottom},
			    {cut.right + 1, cut.top, part.right, cut.bottom},
			};
			for (const PixelRect& piece : pieces) {
				if (!piece.IsEmpty())
					remaining.push_back(piece);
			}
		}
		uncovered.swap(remaining);
	}
	for (const PixelRect& part : uncovered)
		FillPixels(buffer, part, FrameWord(kWindowWhite));
}

void WindowState::Update()
{
	// Cleared first, so that an Invalidate() during Draw asks for one more.
	core->updatePending = false;
	int64 sequence = core->updateCount + 1;
	MarkPipeline(PipelineStage::kUpdateStarted, core->id, sequence);
	fUpdating = true;
	fFramePrepared = false;
	fViewsBegun = 0;
	for (BView* view : children) {
		fViewsBegun++;
		ViewState* state = ViewStateOf(view);
		// Before the frame is first drawn into, the fill waits for it.
		if (!(state->viewColor == B_TRANSPARENT_COLOR) &&
		    (fFramePrepared || fLoan.memory != nullptr)) {
			if (FrameBuffer* buffer = DrawingFrame()) {
				FillPixels(*buffer, CoveredPixels(state->frame),
				           FrameWord(state->viewColor));
			}
		}
		if ((state->flags & B_WILL_DRAW) != 0)
			view->Draw(view->Bounds());
	}
	fUpdating = false;

	std::unique_ptr<FrameBuffer> shown;
	BitmapLoan* loan = fLoan.record;
	if (fLoan.memory != nullptr) {
		PixelRect whole = _WholeWindow();
		shown = std::make_unique<FrameBuffer>(
		    fLoan.memory, fLoan.pixels, whole.right + 1, whole.bottom + 1);
		fLoan = PendingLoan();
		// The window's own frame is not kept while a bitmap stands in its
		// place: its memory goes back at once.
		frame.reset();
	} else {
		if (!fFramePrepared)
			_PrepareFrame();
		if (frame == nullptr || frame->pixels == nullptr)
			_ShowNoFrameNotice();
		shown = std::move(frame);
	}
	if (shown != nullptr)
		shown->sequence = sequence;
	core->updateCount = sequence;
	bool notify =
	    loan != nullptr ? loan->Lend(core, shown) : core->frames.Present(shown);
	if (notify)
		HostFrameFinished(core->id);
	// What comes back is the frame or the bitmap that this one replaces, or
	// the frame of the size before a resize, given back once the host has
	// the new one.
	shown.reset();
	MarkPipeline(PipelineStage::kFrameHandedOver, core->id, sequence);
}

void WindowState::Resize(const BMessage& message)
{
	float width = contentArea.Width();
	float height = contentArea.Height();
	message.FindFloat("width", &width);
	message.FindFloat("height", &height);
	// Only the newest size counts; the ones queued behind it are merged.
	for (QueuedMessage& later : core->looper->queue.TakeAll(B_WINDOW_RESIZED)) {
		later.message->FindFloat("width", &width);
		later.message->FindFloat("height", &height);
	}

	float dw = width - contentArea.Width();
	float dh = height - contentArea.Height();
	contentArea.right = contentArea.left + width;
	contentArea.bottom = contentArea.top + height;

	std::vector<BView*> resized;
	for (BView* view : children) {
		ViewState* state = ViewStateOf(view);
		BRect old = state->frame;
		state->frame = FollowResize(old, state->resizingMode, dw, dh);
		bool sizeChanged = state->frame.Width() != old.Width() ||
		                   state->frame.Height() != old.Height();
		if (sizeChanged && (state->flags & B_FRAME_EVENTS) != 0)
			resized.push_back(view);
	}
	for (BView* view : resized) {
		BRect bounds = view->Bounds();
		view->FrameResized(bounds.Width(), bounds.Height());
	}
	window->FrameResized(width, height);

	// The update runs now, before the frame of the new size goes out; one
	// that the views asked for meanwhile is part of it.
	core->looper->queue.TakeAll(B_WINDOW_UPDATE);
	Update();
}

void WindowState::DeliverKeyDown(const BMessage& message)
{
	const char* bytes;
	if (focus == nullptr || message.FindString("bytes", &bytes) != B_OK)
		return;
	focus->KeyDown(bytes, static_cast<int32>(strlen(bytes)));
	MarkPipeline(PipelineStage::kKeyHandled, core->id, core->updateCount);
}

void WindowState::DeliverMouseDown(const BMessage& message)
{
	BPoint where;
	if (message.FindPoint("where", &where) != B_OK)
		return;
	// The view added last is on top.
	for (auto it = children.rbegin(); it != children.rend(); ++it) {
		BRect viewFrame = (*it)->Frame();
		if (where.x >= viewFrame.left && where.x <= viewFrame.right &&
		    where.y >= viewFrame.top && where.y <= viewFrame.bottom) {
			(*it)->MouseDown(
			    BPoint(where.x - viewFrame.left, where.y - viewFrame.top));
			return;
		}
	}
}

} // namespace quilvex_platform
