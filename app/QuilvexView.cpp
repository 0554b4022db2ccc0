// The view's life and focus: it takes the keyboard focus on every click.
#include "QuilvexView.h"

#include <FilePanel.h>

#include "Quilvex.h"

QuilvexView::QuilvexView(BRect frame)
    : BView(frame, kViewName, B_FOLLOW_ALL_SIDES, B_WILL_DRAW | B_FRAME_EVENTS),
      OpenPanel(nullptr)
{
	// Draw paints every pixel itself, so the view is never erased first.
	SetViewColor(B_TRANSPARENT_COLOR);
}

QuilvexView::~QuilvexView()
{
	delete OpenPanel;
	OpenPanel = nullptr;
}

void QuilvexView::MouseDown(BPoint)
{
	MakeFocus(true);
}
