#include "WaylandConnectionSettling.h"

#include <wayland-client.h>

#include "QtWaylandDisplay.h"

namespace quilvex_platform {

void SettleWaylandConnection()
{
	wl_display* display = QtWaylandDisplay();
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
