// A view's drawing calls: they paint into the window's frame, clipped to the
// view, in the view's coordinates. Text keeps its size in logical pixels on a
// scaled display: DrawString scales the text and the pen's place by the
// window's text scale, so that lines of text lie as they would at 1x.
#include <View.h>

#include <Bitmap.h>
#include <Window.h>

#include <cmath>

#include "BitmapMemory.h"
#include "FramePainting.h"
#include "Host.h"
#include "Instrumentation.h"
#include "ProgrammingError.h"
#include "ViewState.h"
#include "WindowState.h"

using quilvex_platform::FrameBuffer;
using quilvex_platform::PixelRect;
using quilvex_platform::WindowState;

namespace {

// Tells a one-colour pattern by its eight bytes: all 0x00 or all 0xff matches, while a single
// differing byte, as in a striped pattern, does not.
bool IsSolid(const pattern& fill, uint8 value)
{
	for (uint8 byte : fill.data) {
		if (byte != value)
			return false;
	}
	return true;
}

// A view's frame is in its parent's coordinates, and the parent here is the window, so the frame
// serves as the clip without any offset.
PixelRect ViewClip(const quilvex_platform::ViewState& state)
{
	return quilvex_platform::CoveredPixels(state.frame);
}

} // namespace

void BView::MovePenTo(BPoint point)
{
	WindowState::RequireLock(*fViewState, "BView::MovePenTo()");
	fViewState->pen = point;
}

void BView::MovePenTo(float x, float y)
{
	MovePenTo(BPoint(x, y));
}

BPoint BView::PenLocation() const
{
	return fViewState->pen;
}

void BView::FillRect(BRect rect, pattern fill)
{
	FrameBuffer* frame =
	    WindowState::PrepareDrawingFrame(this, "BView::FillRect()");
	rgb_color color;
	// The pattern is checked before the null frame, so an unsupported one is reported even when
	// there is nothing to paint into.
	if (IsSolid(fill, 0x00))
		color = fViewState->lowColor;
	else if (IsSolid(fill, 0xff))
		color = fViewState->highColor;
	else
		quilvex_platform::ProgrammingError("BView::FillRect() fills with "
		                                   "B_SOLID_HIGH or B_SOLID_LOW only");
	if (frame == nullptr)
		return;
	// From the view's coordinates to the window's: BRect(0, 0, 9, 9) in a view at (20, 30) becomes
	// (20, 30, 29, 39), still ten by ten pixels.
	BRect target(rect.left + fViewState->frame.left,
	             rect.top + fViewState->frame.top,
	             rect.right + fViewState->frame.left,
	             rect.bottom + fViewState->frame.top);
	quilvex_platform::FillPixels(
	    *frame,
	    quilvex_platform::Intersection(quilvex_platform::CoveredPixels(target),
	                                   ViewClip(*fViewState)),
	    quilvex_platform::FrameWord(color));
}

void BView::DrawString(const char* string, const escapement_delta* delta)
{
	FrameBuffer* frame =
	    WindowState::PrepareDrawingFrame(this, "BView::DrawString()");
	if (delta != nullptr) {
		quilvex_platform::ProgrammingError(
		    "BView::DrawString() draws with a null escapement delta only");
	}
	if (frame == nullptr || string == nullptr || string[0] == '\0')
		return;
	float scale = WindowState::Of(Window())->textScale;
	PixelRect clip = ViewClip(*fViewState);
	// On whole pixels, where the text's hinting expects its baseline.
	BPoint origin(
	    std::round(fViewState->pen.x * scale) + fViewState->frame.left,
	    std::round(fViewState->pen.y * scale) + fViewState->frame.top);
	float advance = quilvex_platform::HostDrawText(
	    *frame, BRect(clip.left, clip.top, clip.right, clip.bottom), origin,
	    scale, fViewState->highColor, string);
	// The advance is in scaled pixels and the pen in logical ones: at scale 2 an advance of 30
	// moves the pen by 15. The pen keeps its fraction, so rounding the origin does not add up over
	// successive strings.
	fViewState->pen.x += advance / scale;
}

void BView::DrawBitmap(const BBitmap* bitmap)
{
	WindowState* window =
	    WindowState::DrawingWindow(this, "BView::DrawBitmap()");
	// Returning before the first mark keeps the two pipeline marks paired, and a valid bitmap has
	// at least one pixel, so the division by bytesPerRow below cannot be by zero.
	if (bitmap == nullptr || !bitmap->IsValid())
		return;
	const quilvex_platform::WindowCore& core = *window->core;
	quilvex_platform::MarkPipeline(
	    quilvex_platform::PipelineStage::kDrawBitmapStarted, core);
	int32 bytesPerRow = bitmap->BytesPerRow();
	// Rows have no padding: 40 bytes per row and a length of 200 give 10 by 5 pixels.
	int32 width = bytesPerRow / 4;
	int32 height = bitmap->BitsLength() / bytesPerRow;
	// The pen is taken unscaled here, unlike in DrawString. Only the left and top of the result
	// are used.
	quilvex_platform::PixelRect corner = quilvex_platform::CoveredPixels(
	    BRect(fViewState->pen.x + fViewState->frame.left,
	          fViewState->pen.y + fViewState->frame.top, 0, 0));
	const quilvex_platform::BitmapMemory& memory =
	    *quilvex_platform::BitmapMemory::Of(*bitmap);
	quilvex_platform::WindowUpdate& update = window->update;
	// A lent bitmap needs no copy. Otherwise the frame is prepared first and then asked for, and
	// without one nothing is drawn.
	if (!update.LendBitmap(memory, width, height, ViewClip(*fViewState),
	                       corner.left, corner.top)) {
		const uint8* bits = memory.Bits();
		update.PrepareFrame();
		if (FrameBuffer* frame = update.DrawingFrame()) {
			quilvex_platform::CopyPixels(*frame, ViewClip(*fViewState),
			                             corner.left, corner.top, bits,
			                             bytesPerRow, width, height);
		}
	}
	quilvex_platform::MarkPipeline(
	    quilvex_platform::PipelineStage::kDrawBitmapEnded, core);
}
