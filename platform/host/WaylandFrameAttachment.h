// What the compositor has of one frame's memory: a pool that it maps once,
// and the buffers over it that the frame has been shown in. The buffers'
// releases come on an event queue of the frame's own, which only the
// thread that waits for the frame's readers dispatches.
#ifndef QUILVEX_PLATFORM_WAYLAND_FRAME_ATTACHMENT_H
#define QUILVEX_PLATFORM_WAYLAND_FRAME_ATTACHMENT_H

#include <condition_variable>
#include <memory>
#include <mutex>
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
	WaylandFrameAttachment(wl_display* display, wl_shm* shm,
	                       const SharedFrameMemory& memory, int32 rowWords);
	// Waits for the compositor to let go of the memory first.
	~WaylandFrameAttachment() override;

	// The host's thread: a buffer of the top-left width by height pixels
	// that the compositor does not hold.
	WaylandShmBuffer* BufferOf(int32 width, int32 height);
	// The host's thread: takes in the releases that have come.
	void DispatchPending();
	// Whether the compositor holds any of the buffers, as far as the
	// releases taken in tell.
	bool IsHeld() const;

	// A copy is being made from the memory, until CopyEnded().
	void CopyStarted();
	void CopyEnded();
	// Returns once no copy is being made from the memory and the compositor
	// holds none of its buffers, or the connection has broken.
	void AwaitReads() override;

private:
	wl_display* const fDisplay;
	wl_event_queue* const fQueue;
	wl_shm_pool* const fPool;
	const int32 fRowWords;
	std::vector<std::unique_ptr<WaylandShmBuffer>> fBuffers;
	std::mutex fMutex;
	std::condition_variable fCopyEnded;
	bool fCopying;
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_WAYLAND_FRAME_ATTACHMENT_H
