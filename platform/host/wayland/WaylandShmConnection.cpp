// The compositor's globals for the presenters, bound through a registry of
// their own on a queue of their own. A frame's memory becomes one pool,
// with its buffers, when it is first put, and goes when the frame goes. Qt's
// reader thread reads every event of the connection, the presenters' too, and
// wakes the host's thread for its own; the host's thread then dispatches the
// presenters' queue as well.
#include "WaylandShmConnection.h"

#include <QAbstractEventDispatcher>
#include <QObject>
#include <fractional-scale-v1-client-protocol.h>
#include <viewporter-client-protocol.h>
#include <wayland-client.h>
#include <xdg-output-unstable-v1-client-protocol.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string_view>

#include "FrameBuffer.h"
#include "HostFrameMemory.h"
#include "QtWaylandDisplay.h"
#include "WaylandBuffers.h"
#include "WaylandOutputs.h"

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
	WaylandShmConnection* opened = connection.release();
	// The connection stays for the process's life, as the dispatcher does.
	QObject::connect(QAbstractEventDispatcher::instance(),
	                 &QAbstractEventDispatcher::awake,
	                 [opened] { opened->DispatchEvents(); });
	ConnectionLink& link = TheConnectionLink();
	std::lock_guard<std::mutex> guard(link.mutex);
	link.connection = opened;
	return true;
}

void WaylandShmConnection::DispatchEvents()
{
	if (Get() != this)
		return;
	wl_display_dispatch_queue_pending(fDisplay, fQueue);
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
    : fDisplay(display), fQueue(queue), fRegistry(nullptr),
      fCompositor(nullptr), fSubcompositor(nullptr), fShm(nullptr),
      fViewporter(nullptr), fFractionalScales(nullptr),
      fOutputs(std::make_unique<WaylandOutputs>()), fHasPlatformPixels(false)
{
}

WaylandShmConnection::~WaylandShmConnection()
{
	if (fFractionalScales != nullptr)
		wp_fractional_scale_manager_v1_destroy(fFractionalScales);
	if (fViewporter != nullptr)
		wp_viewporter_destroy(fViewporter);
	if (fRegistry != nullptr)
		wl_registry_destroy(fRegistry);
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
	fRegistry = wl_display_get_registry(display);
	wl_proxy_wrapper_destroy(display);
	static const wl_registry_listener kListener = {
	    &WaylandShmConnection::_Global, &WaylandShmConnection::_GlobalRemoved};
	wl_registry_add_listener(fRegistry, &kListener, this);
	// The first trip brings the globals, the second the formats of the
	// shared memory and the outputs' state, bound in the first.
	bool answered = wl_display_roundtrip_queue(fDisplay, fQueue) >= 0 &&
	                wl_display_roundtrip_queue(fDisplay, fQueue) >= 0;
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
		// Version 3 is the first with buffer scales.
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
	} else if (global == wp_viewporter_interface.name &&
	           connection->fViewporter == nullptr) {
		connection->fViewporter = static_cast<wp_viewporter*>(
		    wl_registry_bind(registry, name, &wp_viewporter_interface, 1));
	} else if (global == wp_fractional_scale_manager_v1_interface.name &&
	           connection->fFractionalScales == nullptr) {
		connection->fFractionalScales =
		    static_cast<wp_fractional_scale_manager_v1*>(wl_registry_bind(
		        registry, name, &wp_fractional_scale_manager_v1_interface, 1));
	} else if (global == zxdg_output_manager_v1_interface.name) {
		// Version 2 still ends each change of an xdg_output with its own
		// done.
		connection->fOutputs->UseLogicalSizes(
		    static_cast<zxdg_output_manager_v1*>(wl_registry_bind(
		        registry, name, &zxdg_output_manager_v1_interface,
		        std::min(version, 2u))));
	} else if (global == wl_output_interface.name) {
		connection->fOutputs->Bind(registry, name, version);
	}
}

void WaylandShmConnection::_GlobalRemoved(void* data, wl_registry*, uint32 name)
{
	static_cast<WaylandShmConnection*>(data)->fOutputs->Remove(name);
}

void WaylandShmConnection::_Format(void* data, wl_shm*, uint32 format)
{
	if (format == WaylandBuffers::kPixelFormat)
		static_cast<WaylandShmConnection*>(data)->fHasPlatformPixels = true;
}

WaylandBuffers* WaylandShmConnection::BuffersOf(const FrameBuffer& frame)
{
	auto* memory = dynamic_cast<SharedFrameMemory*>(frame.memory.get());
	if (memory == nullptr)
		return nullptr;
	if (auto* buffers = dynamic_cast<WaylandBuffers*>(memory->Mapping()))
		return buffers;
	std::unique_ptr<WaylandBuffers> buffers = WaylandBuffers::OverFrame(
	    fDisplay, fShm, &WaylandShmConnection::IsOpen, *memory,
	    static_cast<int32>(frame.Offset()), frame.width);
	WaylandBuffers* made = buffers.get();
	memory->SetMapping(std::move(buffers));
	return made;
}

} // namespace quilvex_platform
