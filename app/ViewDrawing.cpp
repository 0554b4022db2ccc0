// Drawing the view: the decoded file while there is a display bitmap, the
// help screen otherwise. Both paint every pixel of the view.
#include "QuilvexView.h"

#include "HelpScreen.h"
#include "QuilvexWindow.h"

void QuilvexView::Draw(BRect)
{
	BBitmap* bitmap = static_cast<QuilvexWindow*>(Window())->DisplayBitmap;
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
