// The white of a window where nothing has drawn: a new view's view and low
// colours, what no view of the window covers, and the native window where
// the frame does not reach. One white, so that the core and the host never
// show two.
#ifndef QUILVEX_PLATFORM_WINDOW_WHITE_H
#define QUILVEX_PLATFORM_WINDOW_WHITE_H

#include <GraphicsDefs.h>

namespace quilvex_platform {

inline constexpr rgb_color kWindowWhite = {255, 255, 255, 255};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_WINDOW_WHITE_H
