// What the compositor has of one frame's memory: a pool that it maps once,
// and the buffers over it that the frame has been shown in. The buffers'
// releases come on an event queue of the frame's own, which only the
// thread that draws into the frame dispatches, or the host's while the
// frame is presented to it. A compositor may keep a buffer as long as it likes,
// so a wait for its release always has an end.
#ifndef QUILVEX_PLATFORM_WAYLAND_FRAME_ATTACHMENT_H
#define QUILVEX_PLATFORM_WAYLAND_FRAME_ATTACHMENT_H

#include <memory>
#include <vector>

#include "HostFrameMemory.h"

struct wl_display;
struct wl_event_queue;
struct wl_shm;
struct wl_shm_pool;

namespace quilvex_platform {

class WaylandShmBuffer;

class WaylandFrameAttachment : public DisplayAttachment
{
public:
	// How long AwaitReaders() waits at most.
	static constexpr std::chrono::milliseconds kLongestWait{1000};

	WaylandFrameAttachment(wl_display* display, wl_shm* shm,
	                       const SharedFrameMemory& memory, int32 offset,
	                       int32 rowWords);
	// Does not wait: the compositor may keep what it holds of a buffer that
	// goes, and the memory is never used again.
	~WaylandFrameAttachment() override;

	// The host's thread: a buffer of the top-left width by height pixels
	// that the compositor does not hold.
	WaylandShmBuffer* BufferOf(int32 width, int32 height);

	// Whether the compositor holds any of the buffers, as far as the
	// releases that have come tell.
	bool IsKept() override;
	// Returns once the compositor holds none of the buffers, or the
	// connection has broken, or after patience (false then).
	bool AwaitReadersFor(std::chrono::milliseconds patience) override;
	void AwaitReaders() override;

private:
	void _DispatchPending();
	bool _IsHeld() const;

	wl_display* const fDisplay;
	wl_event_queue* const fQueue;
	wl_shm_pool* const fPool;
	const int32 fOffset;
	const int32 fRowWords;
	std::vector<std::unique_ptr<WaylandShmBuffer>> fBuffers;
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_WAYLAND_FRAME_ATTACHMENT_H
