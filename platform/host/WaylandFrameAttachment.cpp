// The frame's queue is dispatched by the thread that waits for its readers,
// the window's, or by the host's while the window does not draw into the
// frame: never by both at once, so that a release never runs while its
// buffer goes.
#include "WaylandFrameAttachment.h"

#include <wayland-client.h>

#include <algorithm>

#include "WaylandShmBuffer.h"
#include "WaylandShmConnection.h"

namespace quilvex_platform {

namespace {

wl_shm_pool* MakePool(wl_shm* shm, wl_event_queue* queue,
                      const SharedFrameMemory& memory)
{
	// A wrapper of the shared memory puts the pool, and so its buffers, on
	// the frame's queue; the pool takes a copy of the file.
	auto* wrapped = static_cast<wl_shm*>(wl_proxy_create_wrapper(shm));
	wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue);
	wl_shm_pool* pool = wl_shm_create_pool(wrapped, memory.File(),
	                                       static_cast<int32>(memory.Length()));
	wl_proxy_wrapper_destroy(wrapped);
	return pool;
}

} // namespace

WaylandFrameAttachment::WaylandFrameAttachment(wl_display* display, wl_shm* shm,
                                               const SharedFrameMemory& memory,
                                               int32 rowWords)
    : fDisplay(display), fQueue(wl_display_create_queue(display)),
      fPool(MakePool(shm, fQueue, memory)), fRowWords(rowWords), fCopying(false)
{
}

WaylandFrameAttachment::~WaylandFrameAttachment()
{
	AwaitReads();
	if (WaylandShmConnection::Get() == nullptr)
		return;
	fBuffers.clear();
	wl_shm_pool_destroy(fPool);
	wl_event_queue_destroy(fQueue);
	wl_display_flush(fDisplay);
}

WaylandShmBuffer* WaylandFrameAttachment::BufferOf(int32 width, int32 height)
{
	DispatchPending();
	// Buffers of another size come from resizes and are of no more use once
	// the compositor has let go of them.
	std::erase_if(fBuffers, [&](const std::unique_ptr<WaylandShmBuffer>& b) {
		return !b->IsHeld() && (b->Width() != width || b->Height() != height);
	});
	for (const std::unique_ptr<WaylandShmBuffer>& buffer : fBuffers) {
		if (!buffer->IsHeld() && buffer->Width() == width &&
		    buffer->Height() == height)
			return buffer.get();
	}
	fBuffers.push_back(
	    std::make_unique<WaylandShmBuffer>(fPool, width, height, fRowWords));
	return fBuffers.back().get();
}

void WaylandFrameAttachment::DispatchPending()
{
	wl_display_dispatch_queue_pending(fDisplay, fQueue);
}

void WaylandFrameAttachment::CopyStarted()
{
	std::lock_guard<std::mutex> guard(fMutex);
	fCopying = true;
}

void WaylandFrameAttachment::CopyEnded()
{
	// Told under the lock, so that the attachment cannot go before the
	// copier has let go of it.
	std::lock_guard<std::mutex> guard(fMutex);
	fCopying = false;
	fCopyEnded.notify_all();
}

void WaylandFrameAttachment::AwaitReads()
{
	{
		std::unique_lock<std::mutex> lock(fMutex);
		fCopyEnded.wait(lock, [this] { return !fCopying; });
	}
	if (WaylandShmConnection::Get() == nullptr)
		return;
	wl_display_dispatch_queue_pending(fDisplay, fQueue);
	while (IsHeld()) {
		if (wl_display_dispatch_queue(fDisplay, fQueue) < 0)
			return;
	}
}

bool WaylandFrameAttachment::IsHeld() const
{
	return std::any_of(fBuffers.begin(), fBuffers.end(),
	                   [](const std::unique_ptr<WaylandShmBuffer>& buffer) {
		                   return buffer->IsHeld();
	                   });
}

} // namespace quilvex_platform
