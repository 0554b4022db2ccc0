// A set of wl_buffers in shared memory, one record each, and the one place
// that knows each buffer's life: free (made, or released by the compositor,
// and then on the free list) or attached (from its wl_surface_attach until
// the compositor's release). A buffer that is attached may be read by the
// compositor at any time, and a compositor may keep it as long as it likes,
// so its memory is not written until the release, and a wait for the
// release always has an end.
//
// The buffers are either all over one frame's memory, which the compositor
// maps once, or each in memory of its own, which the set writes (the
// presenter's buffers of device pixels). Their releases come on an event
// queue of the set's own, dispatched only by the thread that uses the set:
// the window's while it draws into the frame, the host's while the frame is
// presented to it (under the frame exchange's lock); never by both at once,
// so that a release never runs while its buffer goes.
#ifndef QUILVEX_PLATFORM_WAYLAND_BUFFERS_H
#define QUILVEX_PLATFORM_WAYLAND_BUFFERS_H

#include <SupportDefs.h>

#include <chrono>
#include <memory>
#include <vector>

#include "HostFrameMemory.h"

struct wl_buffer;
struct wl_display;
struct wl_event_queue;
struct wl_shm;
struct wl_shm_pool;
struct wl_surface;

namespace quilvex_platform {

class WaylandBuffers;

class WaylandBuffer
{
public:
	enum class Life { kFree, kAttached };

	WaylandBuffer(const WaylandBuffer&) = delete;
	WaylandBuffer& operator=(const WaylandBuffer&) = delete;

	int32 Width() const { return fWidth; }
	int32 Height() const { return fHeight; }
	Life State() const { return fLife; }
	// The pixels of a buffer in memory of its own, rows of Width() words;
	// null over a frame's memory, which only the window writes.
	uint32* Pixels() const;

	// wl_surface_attach of the buffer; the caller commits. The buffer is
	// attached from now until the compositor's release.
	void AttachTo(wl_surface* surface);

private:
	friend class WaylandBuffers;

	WaylandBuffer(WaylandBuffers& owner, wl_shm_pool* pool, int32 offset,
	              int32 width, int32 height, int32 rowWords,
	              std::unique_ptr<SharedFrameMemory> memory);
	// After the buffer's pool, if it has one of its own.
	void _Destroy();
	static void _Released(void* data, wl_buffer* buffer);

	WaylandBuffers& fOwner;
	// Null for a buffer over a frame's memory.
	std::unique_ptr<SharedFrameMemory> fMemory;
	wl_shm_pool* fOwnPool;
	wl_buffer* fBuffer;
	const int32 fWidth;
	const int32 fHeight;
	Life fLife;
};

class WaylandBuffers : public DisplayMapping
{
public:
	// How long AwaitReaders() waits at most.
	static constexpr std::chrono::milliseconds kLongestWait{1000};
	// How many buffers of their own memory there are at most: each new one
	// sends the compositor a file, and a compositor that reads none for a
	// while ends the connection once too many wait.
	static constexpr size_t kMostOwnBuffers = 3;

	// The buffers' format, XRGB8888: B_RGB32's 32-bit little-endian words,
	// blue in the lowest byte, the fourth byte ignored by the compositor.
	static const uint32 kPixelFormat;

	// Whether the display is still open; once it has closed, what was made
	// on it stays, and nothing is waited for.
	typedef bool (*DisplayOpen)();

	// Buffers over the frame's memory, at offset, rows of rowWords words.
	static std::unique_ptr<WaylandBuffers>
	OverFrame(wl_display* display, wl_shm* shm, DisplayOpen isOpen,
	          const SharedFrameMemory& memory, int32 offset, int32 rowWords);
	// Buffers each in memory of its own, at most kMostOwnBuffers.
	static std::unique_ptr<WaylandBuffers>
	InOwnMemory(wl_display* display, wl_shm* shm, DisplayOpen isOpen);

	// Does not wait: the compositor may keep what it has of a buffer that
	// goes, and the memory is never used again.
	~WaylandBuffers() override;

	WaylandBuffers(const WaylandBuffers&) = delete;
	WaylandBuffers& operator=(const WaylandBuffers&) = delete;

	// After the releases that have come are dispatched: a free buffer of
	// width by height pixels, the one released last, else a new one. Free
	// buffers of another size, left by resizes, go. Where no new buffer may
	// be made, the one of the size attached longest ago is given (the
	// compositor may then put a part of what is written into it early), or
	// where none is of the size, the oldest is replaced; null when the
	// memory cannot be had.
	WaylandBuffer* Take(int32 width, int32 height);

	// Whether any buffer is attached, as far as the releases that have come
	// tell.
	bool IsKept() override;
	// Returns once no buffer is attached, or the connection has broken, or
	// after patience (false then).
	bool AwaitReadersFor(std::chrono::milliseconds patience) override;
	void AwaitReaders() override;

	// How many buffers there are, attached or free.
	size_t Count() const { return fBuffers.size(); }

private:
	friend class WaylandBuffer;

	WaylandBuffers(wl_display* display, wl_shm* shm, DisplayOpen isOpen,
	               const SharedFrameMemory* frameMemory, int32 offset,
	               int32 rowWords);

	std::unique_ptr<WaylandBuffer> _Make(int32 width, int32 height);
	void _DispatchPending();
	bool _AnyAttached() const;
	// From the buffer's attach and its release.
	void _Attached(WaylandBuffer& buffer);
	void _Released(WaylandBuffer& buffer);

	wl_display* const fDisplay;
	const DisplayOpen fIsOpen;
	wl_event_queue* const fQueue;
	// A wrapper of the shared memory on the set's queue, so that the pools
	// made through it, and their buffers, are on the queue.
	wl_shm* const fShm;
	// The frame's pool, null for buffers in their own memory.
	wl_shm_pool* const fFramePool;
	const int32 fOffset;
	const int32 fRowWords;
	// Attached longest ago first.
	std::vector<std::unique_ptr<WaylandBuffer>> fBuffers;
	// Exactly the free buffers, made or released last at the end.
	std::vector<WaylandBuffer*> fFree;
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_WAYLAND_BUFFERS_H
