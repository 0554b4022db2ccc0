// Keeping the display bitmap as large as the view.
#include "QuilvexView.h"

#include <Bitmap.h>

#include "QuilvexWindow.h"

void QuilvexView::FrameResized(float width, float height)
{
	QuilvexWindow* window = static_cast<QuilvexWindow*>(Window());
	if (window->DisplayBitmap == nullptr)
		return;

	// The old bitmap goes first, so that the two are never held at once.
	// A bitmap whose memory cannot be had stays as an empty one: the next
	// resize replaces it, and nothing points at freed memory meanwhile.
	delete window->DisplayBitmap;
	window->DisplayBitmap = nullptr;
	window->DisplayBitmap =
	    new BBitmap(BRect(0, 0, width, height), B_RGB32, false, false);
	Invalidate();
}
