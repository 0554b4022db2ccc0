#include "WaylandConnectionSettling.h"

#include <QGuiApplication>
#include <QString>
#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

namespace quilvex_platform {

void SettleWaylandConnection()
{
	if (QGuiApplication::platformName() != QLatin1String("wayland"))
		return;
	QPlatformNativeInterface* native =
	    QGuiApplication::platformNativeInterface();
	auto* display = static_cast<wl_display*>(
	    native != nullptr ? native->nativeResourceForIntegration("wl_display")
	                      : nullptr);
	if (display == nullptr)
		return;
	// A queue of its own, so that no event meant for Qt is dispatched here.
	wl_event_queue* queue = wl_display_create_queue(display);
	if (queue == nullptr)
		return;
	// A broken connection has nothing more to send either: the trip's
	// failure needs no answer.
	wl_display_roundtrip_queue(display, queue);
	wl_event_queue_destroy(queue);
}

} // namespace quilvex_platform
