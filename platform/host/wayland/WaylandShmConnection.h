// The presenters' own side of Qt's Wayland connection: the compositor's
// globals, bound through a registry of their own so that Qt never
// dispatches their events, and the outputs with their scales.
#ifndef QUILVEX_PLATFORM_WAYLAND_SHM_CONNECTION_H
#define QUILVEX_PLATFORM_WAYLAND_SHM_CONNECTION_H

#include <SupportDefs.h>

#include <memory>

struct wl_compositor;
struct wl_display;
struct wl_event_queue;
struct wl_registry;
struct wl_shm;
struct wl_subcompositor;
struct wp_fractional_scale_manager_v1;
struct wp_viewporter;

namespace quilvex_platform {

struct FrameBuffer;
class WaylandBuffers;
class WaylandOutputs;

class WaylandShmConnection
{
public:
	// The host's thread. True when Qt's display is a Wayland compositor
	// with shared memory in B_RGB32's layout and sub-surfaces.
	static bool Open();
	// Before the display closes. What frames still have of the compositor
	// stays from then on: the display it was made on is about to go.
	static void Close();
	// Null when not open. Any thread.
	static WaylandShmConnection* Get();
	static bool IsOpen() { return Get() != nullptr; }

	wl_display* Display() const { return fDisplay; }
	wl_compositor* Compositor() const { return fCompositor; }
	wl_subcompositor* Subcompositor() const { return fSubcompositor; }
	wl_shm* Shm() const { return fShm; }
	// Null where the compositor offers none.
	wp_viewporter* Viewporter() const { return fViewporter; }
	wp_fractional_scale_manager_v1* FractionalScales() const
	{
		return fFractionalScales;
	}
	const WaylandOutputs& Outputs() const { return *fOutputs; }

	// The host's thread: what the compositor has sent the presenters'
	// objects that Qt's reader has read meanwhile.
	void DispatchEvents();

	// The host's thread, while the window does not draw into the frame:
	// the buffers over the frame's memory, made on first use and gone with
	// the memory; null when the memory is not shared.
	WaylandBuffers* BuffersOf(const FrameBuffer& frame);

private:
	WaylandShmConnection(wl_display* display, wl_event_queue* queue);
	// Only a connection that could not be opened goes.
	~WaylandShmConnection();
	friend struct std::default_delete<WaylandShmConnection>;

	bool _BindGlobals();
	static void _Global(void* data, wl_registry* registry, uint32 name,
	                    const char* interface, uint32 version);
	static void _GlobalRemoved(void* data, wl_registry* registry, uint32 name);
	static void _Format(void* data, wl_shm* shm, uint32 format);

	wl_display* const fDisplay;
	wl_event_queue* const fQueue;
	// Kept, so that outputs that come and go later are told.
	wl_registry* fRegistry;
	wl_compositor* fCompositor;
	wl_subcompositor* fSubcompositor;
	wl_shm* fShm;
	wp_viewporter* fViewporter;
	wp_fractional_scale_manager_v1* fFractionalScales;
	const std::unique_ptr<WaylandOutputs> fOutputs;
	bool fHasPlatformPixels;
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_WAYLAND_SHM_CONNECTION_H
