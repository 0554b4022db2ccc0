// The exact scale that the compositor has for one surface of the
// presenters': its preferred fractional scale where the compositor offers
// wp_fractional_scale_v1, else the largest scale of the outputs that the
// surface has entered.
#ifndef QUILVEX_PLATFORM_WAYLAND_SURFACE_SCALE_H
#define QUILVEX_PLATFORM_WAYLAND_SURFACE_SCALE_H

#include <SupportDefs.h>

#include <vector>

struct wl_output;
struct wl_surface;
struct wp_fractional_scale_v1;

namespace quilvex_platform {

class WaylandShmConnection;

class WaylandSurfaceScale
{
public:
	// Listens to the surface, which the presenters made on their queue, so
	// that the events come when the host's thread dispatches it. Qt's own
	// surfaces are never given here: a surface has one fractional scale at
	// most, and Qt may hold it.
	WaylandSurfaceScale(WaylandShmConnection& connection, wl_surface* surface);
	~WaylandSurfaceScale();

	WaylandSurfaceScale(const WaylandSurfaceScale&) = delete;
	WaylandSurfaceScale& operator=(const WaylandSurfaceScale&) = delete;

	// Device pixels per logical pixel; 0 until the compositor has said.
	double Scale() const;

private:
	static void _Entered(void* data, wl_surface* surface, wl_output* output);
	static void _Left(void* data, wl_surface* surface, wl_output* output);
	static void _PreferredScale(void* data, wp_fractional_scale_v1* scale,
	                            uint32 in120ths);

	const WaylandShmConnection& fConnection;
	wp_fractional_scale_v1* fFractionalScale;
	uint32 fPreferred120ths;
	std::vector<wl_output*> fOutputs;
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_WAYLAND_SURFACE_SCALE_H
