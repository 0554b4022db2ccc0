// The rules are the four nibbles of the resizing mode, one per edge: top,
// left, bottom and right.
#include "ViewResizing.h"

#include <View.h>

#include "ViewState.h"
#include "WindowState.h"

namespace quilvex_platform {

namespace {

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

void ResizeViews(const std::vector<BView*>& views, float dw, float dh)
{
	// Every view has moved before the first is told, so that each finds its
	// siblings where they now are.
	std::vector<BView*> resized;
	for (BView* view : views) {
		ViewState* state = WindowState::ViewStateOf(view);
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
}

} // namespace quilvex_platform
