// The buffer's release comes on its frame's own event queue.
#include "WaylandShmBuffer.h"

#include <wayland-client.h>

namespace quilvex_platform {

namespace {

wl_buffer* MakeBuffer(wl_shm_pool* pool, int32 offset, int32 width,
                      int32 height, int32 rowWords)
{
	// XRGB8888 is B_RGB32: 32-bit little-endian words, blue in the lowest
	// byte, the top byte ignored.
	return wl_shm_pool_create_buffer(pool, offset, width, height, rowWords * 4,
	                                 WL_SHM_FORMAT_XRGB8888);
}

} // namespace

WaylandShmBuffer::WaylandShmBuffer(wl_shm_pool* pool, int32 offset, int32 width,
                                   int32 height, int32 rowWords)
    : fBuffer(MakeBuffer(pool, offset, width, height, rowWords)), fWidth(width),
      fHeight(height), fHeld(false)
{
	static const wl_buffer_listener kListener = {&WaylandShmBuffer::_Released};
	wl_buffer_add_listener(fBuffer, &kListener, this);
}

WaylandShmBuffer::~WaylandShmBuffer()
{
	wl_buffer_destroy(fBuffer);
}

void WaylandShmBuffer::_Released(void* data, wl_buffer*)
{
	static_cast<WaylandShmBuffer*>(data)->fHeld.store(false);
}

} // namespace quilvex_platform
