// The set's queue is read as Qt's own thread reads its own, so that neither
// takes the other's events: Qt's reader thread reads every event of the
// connection and files each on its object's queue, and a wait for a release
// reads the socket itself when nothing is filed yet.
#include "WaylandBuffers.h"

#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdint>

namespace quilvex_platform {

namespace {

wl_shm* ShmOnQueue(wl_shm* shm, wl_event_queue* queue)
{
	auto* wrapped = static_cast<wl_shm*>(wl_proxy_create_wrapper(shm));
	wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue);
	return wrapped;
}

} // namespace

const uint32 WaylandBuffers::kPixelFormat = WL_SHM_FORMAT_XRGB8888;

WaylandBuffer::WaylandBuffer(WaylandBuffers& owner, wl_shm_pool* pool,
                             int32 offset, int32 width, int32 height,
                             int32 rowWords,
                             std::unique_ptr<SharedFrameMemory> memory)
    : fOwner(owner), fMemory(std::move(memory)),
      fOwnPool(fMemory != nullptr ? pool : nullptr),
      fBuffer(wl_shm_pool_create_buffer(pool, offset, width, height,
                                        rowWords * 4,
                                        WaylandBuffers::kPixelFormat)),
      fWidth(width), fHeight(height), fLife(Life::kFree)
{
	static const wl_buffer_listener kListener = {&WaylandBuffer::_Released};
	wl_buffer_add_listener(fBuffer, &kListener, this);
}

uint32* WaylandBuffer::Pixels() const
{
	return fMemory != nullptr ? static_cast<uint32*>(fMemory->Bytes())
	                          : nullptr;
}

void WaylandBuffer::AttachTo(wl_surface* surface)
{
	wl_surface_attach(surface, fBuffer, 0, 0);
	fOwner._Attached(*this);
}

void WaylandBuffer::_Destroy()
{
	wl_buffer_destroy(fBuffer);
	if (fOwnPool != nullptr)
		wl_shm_pool_destroy(fOwnPool);
}

void WaylandBuffer::_Released(void* data, wl_buffer*)
{
	auto* buffer = static_cast<WaylandBuffer*>(data);
	buffer->fOwner._Released(*buffer);
}

std::unique_ptr<WaylandBuffers>
WaylandBuffers::OverFrame(wl_display* display, wl_shm* shm, DisplayOpen isOpen,
                          const SharedFrameMemory& memory, int32 offset,
                          int32 rowWords)
{
	return std::unique_ptr<WaylandBuffers>(
	    new WaylandBuffers(display, shm, isOpen, &memory, offset, rowWords));
}

std::unique_ptr<WaylandBuffers> WaylandBuffers::InOwnMemory(wl_display* display,
                                                            wl_shm* shm,
                                                            DisplayOpen isOpen)
{
	return std::unique_ptr<WaylandBuffers>(
	    new WaylandBuffers(display, shm, isOpen, nullptr, 0, 0));
}

WaylandBuffers::WaylandBuffers(wl_display* display, wl_shm* shm,
                               DisplayOpen isOpen,
                               const SharedFrameMemory* frameMemory,
                               int32 offset, int32 rowWords)
    : fDisplay(display), fIsOpen(isOpen),
      fQueue(wl_display_create_queue(display)), fShm(ShmOnQueue(shm, fQueue)),
      // The pool takes a copy of the file.
      fFramePool(
          frameMemory != nullptr
              ? wl_shm_create_pool(fShm, frameMemory->File(),
                                   static_cast<int32>(frameMemory->Length()))
              : nullptr),
      fOffset(offset), fRowWords(rowWords)
{
}

WaylandBuffers::~WaylandBuffers()
{
	if (!fIsOpen())
		return;
	for (std::unique_ptr<WaylandBuffer>& buffer : fBuffers)
		buffer->_Destroy();
	if (fFramePool != nullptr)
		wl_shm_pool_destroy(fFramePool);
	wl_proxy_wrapper_destroy(fShm);
	wl_event_queue_destroy(fQueue);
	wl_display_flush(fDisplay);
}

WaylandBuffer* WaylandBuffers::Take(int32 width, int32 height)
{
	_DispatchPending();
	std::erase_if(fBuffers, [&](std::unique_ptr<WaylandBuffer>& buffer) {
		if (buffer->fLife != WaylandBuffer::Life::kFree ||
		    (buffer->fWidth == width && buffer->fHeight == height))
			return false;
		std::erase(fFree, buffer.get());
		buffer->_Destroy();
		return true;
	});
	if (!fFree.empty())
		return fFree.back();
	bool ownMemory = fFramePool == nullptr;
	if (ownMemory && fBuffers.size() >= kMostOwnBuffers) {
		auto ofSize = std::find_if(
		    fBuffers.begin(), fBuffers.end(),
		    [&](const std::unique_ptr<WaylandBuffer>& buffer) {
			    return buffer->fWidth == width && buffer->fHeight == height;
		    });
		if (ofSize != fBuffers.end())
			return ofSize->get();
		// Every buffer is attached and of another size, too small perhaps:
		// the oldest goes, which the protocol allows as long as its memory
		// is not written again, and a new one takes its place.
		fBuffers.front()->_Destroy();
		fBuffers.erase(fBuffers.begin());
	}
	std::unique_ptr<WaylandBuffer> made = _Make(width, height);
	if (made == nullptr)
		return nullptr;
	fFree.push_back(made.get());
	fBuffers.push_back(std::move(made));
	return fBuffers.back().get();
}

bool WaylandBuffers::IsKept()
{
	if (!fIsOpen())
		return false;
	_DispatchPending();
	return _AnyAttached();
}

bool WaylandBuffers::AwaitReadersFor(std::chrono::milliseconds patience)
{
	if (!fIsOpen())
		return true;
	auto deadline = std::chrono::steady_clock::now() + patience;
	_DispatchPending();
	while (_AnyAttached()) {
		while (wl_display_prepare_read_queue(fDisplay, fQueue) != 0) {
			if (wl_display_dispatch_queue_pending(fDisplay, fQueue) < 0)
				return true;
		}
		if (!_AnyAttached()) {
			wl_display_cancel_read(fDisplay);
			break;
		}
		wl_display_flush(fDisplay);
		// Rounded up, so that the wait is never shorter than patience.
		auto left = std::chrono::ceil<std::chrono::milliseconds>(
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

void WaylandBuffers::AwaitReaders()
{
	AwaitReadersFor(kLongestWait);
}

std::unique_ptr<WaylandBuffer> WaylandBuffers::_Make(int32 width, int32 height)
{
	if (fFramePool != nullptr) {
		return std::unique_ptr<WaylandBuffer>(new WaylandBuffer(
		    *this, fFramePool, fOffset, width, height, fRowWords, nullptr));
	}
	// Each buffer of its own memory has a pool of its own, so that a buffer
	// that goes gives its memory back on the client's side at once.
	size_t length = static_cast<size_t>(width) * height * 4;
	// A pool's size is a 32-bit number.
	if (length > static_cast<size_t>(INT32_MAX))
		return nullptr;
	std::unique_ptr<SharedFrameMemory> memory = SharedFrameMemory::Make(length);
	if (memory == nullptr)
		return nullptr;
	wl_shm_pool* pool =
	    wl_shm_create_pool(fShm, memory->File(), static_cast<int32>(length));
	return std::unique_ptr<WaylandBuffer>(new WaylandBuffer(
	    *this, pool, 0, width, height, width, std::move(memory)));
}

void WaylandBuffers::_DispatchPending()
{
	wl_display_dispatch_queue_pending(fDisplay, fQueue);
}

bool WaylandBuffers::_AnyAttached() const
{
	return fFree.size() < fBuffers.size();
}

void WaylandBuffers::_Attached(WaylandBuffer& buffer)
{
	buffer.fLife = WaylandBuffer::Life::kAttached;
	std::erase(fFree, &buffer);
	// Attached last, so given last where no new buffer may be made.
	auto at = std::find_if(fBuffers.begin(), fBuffers.end(),
	                       [&](const std::unique_ptr<WaylandBuffer>& b) {
		                       return b.get() == &buffer;
	                       });
	if (at != fBuffers.end())
		std::rotate(at, at + 1, fBuffers.end());
}

void WaylandBuffers::_Released(WaylandBuffer& buffer)
{
	// A buffer attached twice before its release is released once.
	if (buffer.fLife != WaylandBuffer::Life::kAttached)
		return;
	buffer.fLife = WaylandBuffer::Life::kFree;
	fFree.push_back(&buffer);
}

} // namespace quilvex_platform
