// The compositor's globals for the presenters, bound through a registry of
// their own on a queue of their own. A frame's memory becomes one pool
// when it is first shown, and goes when the frame goes.
#include "WaylandShmConnection.h"

#include <wayland-client.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string_view>

#include "FrameBuffer.h"
#include "HostFrameMemory.h"
#include "QtWaylandDisplay.h"
#include "WaylandFrameAttachment.h"

namespace quilvex_platform {

namespace {

struct ConnectionLink
{
	std::mutex mutex;
	WaylandShmConnection* connection = nullptr;
};

ConnectionLink& TheConnectionLink()
{
	static ConnectionLink* link = new ConnectionLink;
	return *link;
}

} // namespace

bool WaylandShmConnection::Open()
{
	wl_display* display = QtWaylandDisplay();
	if (display == nullptr)
		return false;
	wl_event_queue* queue = wl_display_create_queue(display);
	if (queue == nullptr)
		return false;
	auto connection = std::unique_ptr<WaylandShmConnection>(
	    new WaylandShmConnection(display, queue));
	if (!connection->_BindGlobals())
		return false;
	ConnectionLink& link = TheConnectionLink();
	std::lock_guard<std::mutex> guard(link.mutex);
	link.connection = connection.release();
	return true;
}

void WaylandShmConnection::Close()
{
	ConnectionLink& link = TheConnectionLink();
	std::lock_guard<std::mutex> guard(link.mutex);
	// The connection itself stays, since frames that are still alive have
	// buffers made through its globals.
	link.connection = nullptr;
}

WaylandShmConnection* WaylandShmConnection::Get()
{
	ConnectionLink& link = TheConnectionLink();
	std::lock_guard<std::mutex> guard(link.mutex);
	return link.connection;
}

WaylandShmConnection::WaylandShmConnection(wl_display* display,
                                           wl_event_queue* queue)
    : fDisplay(display), fQueue(queue), fCompositor(nullptr),
      fSubcompositor(nullptr), fShm(nullptr), fHasPlatformPixels(false)
{
}

WaylandShmConnection::~WaylandShmConnection()
{
	if (fShm != nullptr)
		wl_shm_destroy(fShm);
	if (fSubcompositor != nullptr)
		wl_subcompositor_destroy(fSubcompositor);
	if (fCompositor != nullptr)
		wl_compositor_destroy(fCompositor);
	wl_event_queue_destroy(fQueue);
}

bool WaylandShmConnection::_BindGlobals()
{
	// A wrapper of the display puts the registry, and so every global bound
	// through it, on the presenters' queue.
	auto* display = static_cast<wl_display*>(wl_proxy_create_wrapper(fDisplay));
	if (display == nullptr)
		return false;
	wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(display), fQueue);
	wl_registry* registry = wl_display_get_registry(display);
	wl_proxy_wrapper_destroy(display);
	static const wl_registry_listener kListener = {
	    &WaylandShmConnection::_Global, &WaylandShmConnection::_GlobalRemoved};
	wl_registry_add_listener(registry, &kListener, this);
	// The first trip brings the globals, the second the formats of the
	// shared memory bound in the first.
	bool answered = wl_display_roundtrip_queue(fDisplay, fQueue) >= 0 &&
	                wl_display_roundtrip_queue(fDisplay, fQueue) >= 0;
	wl_registry_destroy(registry);
	return answered && fCompositor != nullptr && fSubcompositor != nullptr &&
	       fShm != nullptr && fHasPlatformPixels;
}

void WaylandShmConnection::_Global(void* data, wl_registry* registry,
                                   uint32 name, const char* interface,
                                   uint32 version)
{
	auto* connection = static_cast<WaylandShmConnection*>(data);
	std::string_view global(interface);
	if (global == wl_compositor_interface.name &&
	    connection->fCompositor == nullptr) {
		// Version 3 is the first with buffer scales, which stay 1 here.
		connection->fCompositor = static_cast<wl_compositor*>(wl_registry_bind(
		    registry, name, &wl_compositor_interface, std::min(version, 3u)));
	} else if (global == wl_subcompositor_interface.name &&
	           connection->fSubcompositor == nullptr) {
		connection->fSubcompositor = static_cast<wl_subcompositor*>(
		    wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
	} else if (global == wl_shm_interface.name && connection->fShm == nullptr) {
		connection->fShm = static_cast<wl_shm*>(
		    wl_registry_bind(registry, name, &wl_shm_interface, 1));
		static const wl_shm_listener kListener = {
		    &WaylandShmConnection::_Format};
		wl_shm_add_listener(connection->fShm, &kListener, connection);
	}
}

void WaylandShmConnection::_GlobalRemoved(void*, wl_registry*, uint32) {}

void WaylandShmConnection::_Format(void* data, wl_shm*, uint32 format)
{
	if (format == WL_SHM_FORMAT_XRGB8888)
		static_cast<WaylandShmConnection*>(data)->fHasPlatformPixels = true;
}

WaylandFrameAttachment*
WaylandShmConnection::AttachmentOf(const FrameBuffer& frame)
{
	auto* memory = dynamic_cast<SharedFrameMemory*>(frame.memory.get());
	if (memory == nullptr)
		return nullptr;
	if (auto* attachment =
	        dynamic_cast<WaylandFrameAttachment*>(memory->Attachment()))
		return attachment;
	auto attachment = std::make_unique<WaylandFrameAttachment>(
	    fDisplay, fShm, *memory, static_cast<int32>(frame.Offset()),
	    frame.width);
	WaylandFrameAttachment* made = attachment.get();
	memory->Attach(std::move(attachment));
	return made;
}

} // namespace quilvex_platform
