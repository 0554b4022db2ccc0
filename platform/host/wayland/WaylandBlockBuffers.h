// The presenter's own buffers of device size, for frames that cannot be
// shown from their own memory: those shown in blocks of device pixels,
// those smaller than the window, and those in memory that the compositor
// cannot map. The compositor may hold a buffer as long as it likes, so a
// buffer that it holds is not written, and never waited for: another is
// made, up to a few; only a compositor that holds all of them has the
// oldest written over (it may then show a part of the next frame early).
#ifndef QUILVEX_PLATFORM_WAYLAND_BLOCK_BUFFERS_H
#define QUILVEX_PLATFORM_WAYLAND_BLOCK_BUFFERS_H

#include <SupportDefs.h>

#include <memory>
#include <vector>

struct wl_shm;

namespace quilvex_platform {

struct FrameBuffer;
class WaylandShmBuffer;

class WaylandBlockBuffers
{
public:
	// How many buffers there are at most.
	static constexpr size_t kMostBuffers = 3;

	// The buffers' releases come on the queue that the shared memory was
	// bound on.
	explicit WaylandBlockBuffers(wl_shm* shm);
	~WaylandBlockBuffers();

	WaylandBlockBuffers(const WaylandBlockBuffers&) = delete;
	WaylandBlockBuffers& operator=(const WaylandBlockBuffers&) = delete;

	// The host's thread, after the releases that have come are dispatched:
	// a buffer of width by height device pixels that the compositor does
	// not hold, with the frame written into it in blocks and the rest
	// white; null when its memory cannot be had.
	WaylandShmBuffer* Write(const FrameBuffer* frame, int32 block, int32 width,
	                        int32 height);

	struct DeviceBuffer;

private:
	wl_shm* const fShm;
	// The oldest first.
	std::vector<std::unique_ptr<DeviceBuffer>> fBuffers;
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_WAYLAND_BLOCK_BUFFERS_H
