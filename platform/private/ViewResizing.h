// A window's views follow a resize of the window by their resizing modes.
#ifndef QUILVEX_PLATFORM_VIEW_RESIZING_H
#define QUILVEX_PLATFORM_VIEW_RESIZING_H

#include <vector>

class BView;

namespace quilvex_platform {

// Moves the edges of each view by its rule for a window grown by dw and dh,
// then tells the views that asked for frame events and changed size.
void ResizeViews(const std::vector<BView*>& views, float dw, float dh);

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_VIEW_RESIZING_H
