// Drawing the view: the decoded file while there is a display bitmap, the
// help screen otherwise. Both paint every pixel of the view.
#include "QuilvexView.h"

#include <Bitmap.h>

#include "HelpScreen.h"
#include "QuilvexWindow.h"

namespace {

// Shown in place of the picture while the display bitmap has no memory; the
// next resize makes a new bitmap.
const char kNoPictureText[] = "No picture: not enough memory for a bitmap of "
                              "this size.  Make the window smaller.";

} // namespace

void QuilvexView::Draw(BRect)
{
	BBitmap* bitmap = static_cast<QuilvexWindow*>(Window())->DisplayBitmap;
	if (bitmap != nullptr && bitmap->Bits() == nullptr) {
		FillRect(Bounds(), B_SOLID_LOW);
		MovePenTo(kHelpLines[0].x, kHelpLines[0].y);
		DrawString(kNoPictureText, nullptr);
		return;
	}
	if (bitmap != nullptr) {
		FillBitmapWithData(bitmap);
		MovePenTo(0, 0);
		DrawBitmap(bitmap);
		return;
	}

	FillRect(Bounds(), B_SOLID_LOW);
	for (int i = 0; i < kHelpLineCount; i++) {
		MovePenTo(kHelpLines[i].x, kHelpLines[i].y);
		DrawString(kHelpLines[i].text, nullptr);
	}
}
