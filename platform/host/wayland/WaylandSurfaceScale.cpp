// A compositor tells a surface which outputs it is on by enter and leave,
// once for each wl_output that the client has bound: those that Qt bound
// are passed over, since only the presenters' own have known scales.
#include "WaylandSurfaceScale.h"

#include <fractional-scale-v1-client-protocol.h>
#include <wayland-client.h>

#include <algorithm>

#include "WaylandOutputs.h"
#include "WaylandShmConnection.h"

namespace quilvex_platform {

WaylandSurfaceScale::WaylandSurfaceScale(WaylandShmConnection& connection,
                                         wl_surface* surface)
    : fConnection(connection), fFractionalScale(nullptr), fPreferred120ths(0)
{
	// Later versions of the protocol add events, which a surface of the
	// version bound here is never sent.
	static const wl_surface_listener kSurfaceListener = [] {
		wl_surface_listener listener{};
		listener.enter = &WaylandSurfaceScale::_Entered;
		listener.leave = &WaylandSurfaceScale::_Left;
		return listener;
	}();
	wl_surface_add_listener(surface, &kSurfaceListener, this);
	// A fractional scale needs the viewport to map the buffer of device
	// size onto the logical size.
	if (connection.FractionalScales() == nullptr ||
	    connection.Viewporter() == nullptr)
		return;
	static const wp_fractional_scale_v1_listener kScaleListener = {
	    &WaylandSurfaceScale::_PreferredScale};
	fFractionalScale = wp_fractional_scale_manager_v1_get_fractional_scale(
	    connection.FractionalScales(), surface);
	wp_fractional_scale_v1_add_listener(fFractionalScale, &kScaleListener,
	                                    this);
}

WaylandSurfaceScale::~WaylandSurfaceScale()
{
	if (fFractionalScale != nullptr)
		wp_fractional_scale_v1_destroy(fFractionalScale);
}

double WaylandSurfaceScale::Scale() const
{
	if (fPreferred120ths > 0)
		return fPreferred120ths / 120.0;
	double largest = 0;
	for (wl_output* output : fOutputs)
		largest = std::max(largest, fConnection.Outputs().ScaleOf(output));
	return largest;
}

void WaylandSurfaceScale::_Entered(void* data, wl_surface*, wl_output* output)
{
	auto* scale = static_cast<WaylandSurfaceScale*>(data);
	if (output != nullptr && scale->fConnection.Outputs().ScaleOf(output) > 0)
		scale->fOutputs.push_back(output);
}

void WaylandSurfaceScale::_Left(void* data, wl_surface*, wl_output* output)
{
	std::erase(static_cast<WaylandSurfaceScale*>(data)->fOutputs, output);
}

void WaylandSurfaceScale::_PreferredScale(void* data, wp_fractional_scale_v1*,
                                          uint32 in120ths)
{
	static_cast<WaylandSurfaceScale*>(data)->fPreferred120ths = in120ths;
}

} // namespace quilvex_platform
