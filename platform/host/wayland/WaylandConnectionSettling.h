// Quieting the compositor's connection before Qt takes it down.
#ifndef QUILVEX_PLATFORM_WAYLAND_CONNECTION_SETTLING_H
#define QUILVEX_PLATFORM_WAYLAND_CONNECTION_SETTLING_H

namespace quilvex_platform {

// Qt's Wayland plugin stops its two reader threads one after the other when
// the application goes. If the first stops while a read that the main
// thread prepared for it is still open, and the compositor then sends
// anything, the second waits for that read for ever and the process never
// ends. So once every window is gone, this waits until the compositor has
// answered all that the windows asked on their way out: it then has nothing
// more to send. Does nothing on other platforms.
void SettleWaylandConnection();

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_WAYLAND_CONNECTION_SETTLING_H
