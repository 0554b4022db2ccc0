// The frame's queue is dispatched by the thread that draws into the frame,
// the window's, or by the host's while the frame is presented to it, under the
// frame exchange's lock: never by both at once, so that a release never
// runs while its buffer goes.
#include "WaylandFrameAttachment.h"

#include <poll.h>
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
                                               int32 offset, int32 rowWords)
    : fDisplay(display), fQueue(wl_display_create_queue(display)),
      fPool(MakePool(shm, fQueue, memory)), fOffset(offset), fRowWords(rowWords)
{
}

WaylandFrameAttachment::~WaylandFrameAttachment()
{
	// Once the display has closed, what was made on it stays.
	if (WaylandShmConnection::Get() == nullptr)
		return;
	fBuffers.clear();
	wl_shm_pool_destroy(fPool);
	wl_event_queue_destroy(fQueue);
	wl_display_flush(fDisplay);
}

WaylandShmBuffer* WaylandFrameAttachment::BufferOf(int32 width, int32 height)
{
	_DispatchPending();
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
	fBuffers.push_back(std::make_unique<WaylandShmBuffer>(fPool, fOffset, width,
	                                                      height, fRowWords));
	return fBuffers.back().get();
}

bool WaylandFrameAttachment::IsKept()
{
	if (WaylandShmConnection::Get() == nullptr)
		return false;
	_DispatchPending();
	return _IsHeld();
}

bool WaylandFrameAttachment::AwaitReadersFor(std::chrono::milliseconds patience)
{
	if (WaylandShmConnection::Get() == nullptr)
		return true;
	auto deadline = std::chrono::steady_clock::now() + patience;
	_DispatchPending();
	while (_IsHeld()) {
		// The events are read as Qt's own thread reads them, so that
		// neither takes the other's.
		while (wl_display_prepare_read_queue(fDisplay, fQueue) != 0) {
			if (wl_display_dispatch_queue_pending(fDisplay, fQueue) < 0)
				return true;
		}
		if (!_IsHeld()) {
			wl_display_cancel_read(fDisplay);
			break;
		}
		wl_display_flush(fDisplay);
		auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
		    deadline - std::chrono::steady_clock::now());
		pollfd readable = {wl_display_get_fd(fDisplay), POLLIN, 0};
		int ready = left.count() > 0
		                ? poll(&readable, 1, static_cast<int>(left.count()))
		                : 0;
		if (ready <= 0 || (readable.revents & POLLIN) == 0) {
			wl_display_cancel_read(fDisplay);
			// A broken connection has nothing more to wait for.
			if (ready > 0 || wl_display_get_error(fDisplay) != 0)
				return true;
			if (left.count() <= 0)
				return false;
			continue;
		}
		if (wl_display_read_events(fDisplay) < 0)
			return true;
		if (wl_display_dispatch_queue_pending(fDisplay, fQueue) < 0)
			return true;
	}
	return true;
}

void WaylandFrameAttachment::AwaitReaders()
{
	AwaitReadersFor(kLongestWait);
}

void WaylandFrameAttachment::_DispatchPending()
{
	wl_display_dispatch_queue_pending(fDisplay, fQueue);
}

bool WaylandFrameAttachment::_IsHeld() const
{
	return std::any_of(fBuffers.begin(), fBuffers.end(),
	                   [](const std::unique_ptr<WaylandShmBuffer>& buffer) {
		                   return buffer->IsHeld();
	                   });
}

} // namespace quilvex_platform
