// What a view keeps: where it sits in its window, how it follows resizes,
// and its drawing state.
#ifndef QUILVEX_PLATFORM_VIEW_STATE_H
#define QUILVEX_PLATFORM_VIEW_STATE_H

#include <GraphicsDefs.h>
#include <Point.h>
#include <Rect.h>

#include "WindowWhite.h"

class BWindow;

namespace quilvex_platform {

struct ViewState
{
	BWindow* window = nullptr;
	// In the window's coordinates.
	BRect frame;
	uint32 resizingMode = 0;
	uint32 flags = 0;
	// A new view's colours are the platform's: black on white.
	rgb_color viewColor = kWindowWhite;
	rgb_color highColor = {0, 0, 0, 255};
	rgb_color lowColor = kWindowWhite;
	BPoint pen;
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_VIEW_STATE_H
