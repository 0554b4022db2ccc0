// Each buffer has a memory and a pool of its own, so that a buffer that is
// let go of gives its memory back on the client's side at once.
#include "WaylandBlockBuffers.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstdint>

#include "DisplayBlocks.h"
#include "FramePainting.h"
#include "HostFrameMemory.h"
#include "WaylandShmBuffer.h"
#include "WindowWhite.h"

namespace quilvex_platform {

struct WaylandBlockBuffers::DeviceBuffer
{
	std::unique_ptr<SharedFrameMemory> memory;
	wl_shm_pool* pool = nullptr;
	std::unique_ptr<WaylandShmBuffer> buffer;

	~DeviceBuffer()
	{
		buffer.reset();
		if (pool != nullptr)
			wl_shm_pool_destroy(pool);
	}
};

WaylandBlockBuffers::WaylandBlockBuffers(wl_shm* shm) : fShm(shm) {}

WaylandBlockBuffers::~WaylandBlockBuffers() = default;

WaylandShmBuffer* WaylandBlockBuffers::Write(const FrameBuffer* frame,
                                             int32 block, int32 width,
                                             int32 height)
{
	// Buffers of another size come from resizes and are of no more use once
	// the compositor has let go of them.
	std::erase_if(fBuffers, [&](const std::unique_ptr<DeviceBuffer>& b) {
		return !b->buffer->IsHeld() &&
		       (b->buffer->Width() != width || b->buffer->Height() != height);
	});
	auto free = std::find_if(fBuffers.begin(), fBuffers.end(),
	                         [](const std::unique_ptr<DeviceBuffer>& b) {
		                         return !b->buffer->IsHeld();
	                         });
	if (free == fBuffers.end() && fBuffers.size() >= kMostBuffers) {
		// The compositor is behind: the oldest buffer, which it has had
		// longest, is written over rather than a new one sent, since each
		// new one sends a file, and a compositor that reads none for a while
		// ends the connection once too many wait.
		free = fBuffers.begin();
	} else if (free == fBuffers.end()) {
		size_t length = static_cast<size_t>(width) * height * 4;
		// A pool's size is a 32-bit number.
		if (length > static_cast<size_t>(INT32_MAX))
			return nullptr;
		auto made = std::make_unique<DeviceBuffer>();
		made->memory = SharedFrameMemory::Make(length);
		if (made->memory == nullptr)
			return nullptr;
		made->pool = wl_shm_create_pool(fShm, made->memory->File(),
		                                static_cast<int32>(length));
		made->buffer = std::make_unique<WaylandShmBuffer>(made->pool, 0, width,
		                                                  height, width);
		fBuffers.push_back(std::move(made));
		free = fBuffers.end() - 1;
	}
	// Written oldest first again: the one written now is the newest.
	std::rotate(free, free + 1, fBuffers.end());
	DeviceBuffer& chosen = *fBuffers.back();
	auto* words = static_cast<uint32*>(chosen.memory->Bytes());
	if (frame != nullptr)
		WriteDeviceBlocks(*frame, block, words, width, height, width);
	FillBeyondBlocks(frame, block, words, width, height, width,
	                 FrameWord(kWindowWhite));
	return chosen.buffer.get();
}

} // namespace quilvex_platform
