// One wl_buffer over a frame's memory, with whether the compositor holds
// it: a buffer that the compositor holds may be read by it at any time, so
// its memory is not written until the compositor releases it.
#ifndef QUILVEX_PLATFORM_WAYLAND_SHM_BUFFER_H
#define QUILVEX_PLATFORM_WAYLAND_SHM_BUFFER_H

#include <SupportDefs.h>

#include <atomic>

struct wl_buffer;
struct wl_shm_pool;

namespace quilvex_platform {

class WaylandShmBuffer
{
public:
	// The top-left width by height pixels of rows of rowWords words each.
	WaylandShmBuffer(wl_shm_pool* pool, int32 offset, int32 width, int32 height,
	                 int32 rowWords);
	~WaylandShmBuffer();

	WaylandShmBuffer(const WaylandShmBuffer&) = delete;
	WaylandShmBuffer& operator=(const WaylandShmBuffer&) = delete;

	wl_buffer* Buffer() const { return fBuffer; }
	int32 Width() const { return fWidth; }
	int32 Height() const { return fHeight; }

	// From its attach and commit until the compositor's release, which the
	// thread that dispatches the frame's queue takes in.
	bool IsHeld() const { return fHeld.load(); }
	void Hold() { fHeld.store(true); }

private:
	static void _Released(void* data, wl_buffer* buffer);

	wl_buffer* const fBuffer;
	const int32 fWidth;
	const int32 fHeight;
	std::atomic<bool> fHeld;
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_WAYLAND_SHM_BUFFER_H
