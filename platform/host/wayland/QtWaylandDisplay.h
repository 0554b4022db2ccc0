// The compositor's connection that Qt's Wayland plugin holds.
#ifndef QUILVEX_PLATFORM_QT_WAYLAND_DISPLAY_H
#define QUILVEX_PLATFORM_QT_WAYLAND_DISPLAY_H

struct wl_display;

namespace quilvex_platform {

// Null unless Qt's display is a Wayland compositor.
wl_display* QtWaylandDisplay();

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_QT_WAYLAND_DISPLAY_H
