// Every update draws every view into the frame that the host showed last, so
// that nothing of the last picture is left in it.
#include "WindowUpdate.h"

#include <View.h>

#include <algorithm>
#include <cstring>

#include "BitmapMemory.h"
#include "Host.h"
#include "Instrumentation.h"
#include "ViewState.h"
#include "WindowState.h"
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

} // namespace

WindowUpdate::WindowUpdate(WindowState& window) : fWindow(window) {}

void WindowUpdate::Run()
{
	WindowCore& core = *fWindow.core;
	// Cleared first, so that an Invalidate() during Draw asks for one more.
	core.updatePending = false;
	int64 sequence = core.updateCount + 1;
	MarkPipeline(PipelineStage::kUpdateStarted, core);
	fUpdating = true;
	fFramePrepared = false;
	fViewsBegun = 0;
	for (BView* view : fWindow.children) {
		fViewsBegun++;
		ViewState* state = WindowState::ViewStateOf(view);
		// Before the frame is first drawn into, the fill waits for it.
		if (!(state->viewColor == B_TRANSPARENT_COLOR) &&
		    (fFramePrepared || fLoan.memory != nullptr)) {
			PrepareFrame();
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
	if (fLoan.memory != nullptr) {
		PixelRect whole = _WholeWindow();
		shown = std::make_unique<FrameBuffer>(
		    fLoan.memory, fLoan.pixels, whole.right + 1, whole.bottom + 1);
		fLoan.lender->Lend();
		fWindow.lender = std::move(fLoan.lender);
		fLoan = PendingLoan();
		// The window's own frame is not kept while a bitmap stands in its
		// place: its memory goes back at once.
		fWindow.frame.reset();
	} else {
		fWindow.lender.reset();
		if (!fFramePrepared)
			_EraseFrame();
		if (fWindow.frame == nullptr || fWindow.frame->pixels == nullptr)
			_ShowNoFrameNotice();
		shown = std::move(fWindow.frame);
	}
	if (shown != nullptr)
		shown->sequence = sequence;
	fWindow.lentBitmapReclaimed = false;
	core.updateCount = sequence;
	if (core.frames.Present(shown))
		HostFramePresented(core.id);
	// What comes back is the frame or the bitmap that this one replaces, or
	// the frame of the size before a resize, given back once the host has
	// the new one.
	shown.reset();
	MarkPipeline(PipelineStage::kFramePresented, core);
}

void WindowUpdate::PrepareFrame()
{
	if (!fUpdating)
		fWindow.ReclaimFrame();
	else if (fLoan.memory != nullptr)
		_CopyLoanIntoFrame();
	else if (!fFramePrepared)
		_EraseFrame();
}

FrameBuffer* WindowUpdate::DrawingFrame() const
{
	return fWindow.CurrentFrame();
}

bool WindowUpdate::LendBitmap(const BitmapMemory& bitmap, int32 width,
                              int32 height, PixelRect clip, int32 x, int32 y)
{
	PixelRect whole = _WholeWindow();
	PixelRect shown = Intersection(clip, whole);
	bool coversFrame = x == 0 && y == 0 && width == whole.right + 1 &&
	                   height == whole.bottom + 1 && shown.left == 0 &&
	                   shown.top == 0 && shown.right == whole.right &&
	                   shown.bottom == whole.bottom;
	// Elsewhere the copy sets every pixel's fourth byte, as the display
	// needs, into a frame that the display has let go of: a display that
	// keeps what it read as long as it likes, as a Wayland compositor may,
	// would keep the bitmap from the program's next write. A bitmap that
	// another window lends is copied.
	if (!fUpdating || !coversFrame || !fWindow.core->lendsBitmaps ||
	    !bitmap.Lender()->MayLend())
		return false;
	// Whatever was drawn before is covered, a bitmap lent before as well.
	fLoan.memory = bitmap.Memory();
	fLoan.pixels = reinterpret_cast<uint32*>(bitmap.Bits());
	fLoan.lender = bitmap.Lender();
	return true;
}

void WindowUpdate::_EraseFrame()
{
	fFramePrepared = true;
	fWindow.ReclaimFrame();
	FrameBuffer* buffer = fWindow.CurrentFrame();
	if (buffer == nullptr)
		return;
	_FillUncovered(*buffer);
	for (size_t i = 0; i < fViewsBegun; i++) {
		ViewState* state = WindowState::ViewStateOf(fWindow.children[i]);
		if (!(state->viewColor == B_TRANSPARENT_COLOR)) {
			FillPixels(*buffer, CoveredPixels(state->frame),
			           FrameWord(state->viewColor));
		}
	}
}

void WindowUpdate::_CopyLoanIntoFrame()
{
	PendingLoan loan = std::move(fLoan);
	fLoan = PendingLoan();
	// The bitmap covers the frame: nothing drawn before it shows.
	fFramePrepared = true;
	fWindow.ReclaimFrame();
	FrameBuffer* buffer = fWindow.CurrentFrame();
	if (buffer == nullptr)
		return;
	memcpy(buffer->pixels, loan.pixels,
	       static_cast<size_t>(buffer->BytesPerRow()) * buffer->height);
}

PixelRect WindowUpdate::_WholeWindow() const
{
	const BRect& area = fWindow.contentArea;
	return {0, 0, area.IntegerWidth(), area.IntegerHeight()};
}

void WindowUpdate::_ShowNoFrameNotice()
{
	const BRect& area = fWindow.contentArea;
	int32 width = std::min(area.IntegerWidth() + 1, kNoticeWidth);
	int32 height = std::min(area.IntegerHeight() + 1, kNoticeHeight);
	std::unique_ptr<FrameBuffer>& frame = fWindow.frame;
	frame = std::make_unique<FrameBuffer>(width, height);
	if (frame->pixels == nullptr)
		return;
	FillPixels(*frame, WholeFrame(*frame), FrameWord(kWindowWhite));
	HostDrawText(*frame, BRect(0, 0, width - 1, height - 1), kNoticePen, 1,
	             kNoticeInk, kNoFrameNotice);
}

void WindowUpdate::_FillUncovered(FrameBuffer& buffer) const
{
	// What no view covers is cut down view by view; a rectangle less another
	// leaves at most four: above, below, left and right of it.
	std::vector<PixelRect> uncovered = {WholeFrame(buffer)};
	for (BView* view : fWindow.children) {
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

} // namespace quilvex_platform
