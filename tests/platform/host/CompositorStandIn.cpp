// Every libwayland-server call runs on the compositor's thread: the test's
// calls are queued for it and an eventfd wakes its loop.
#include "CompositorStandIn.h"

#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <wayland-server-core.h>
#include <wayland-server-protocol.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>

namespace quilvex_testing {

namespace {

// How long a call waits for the compositor's thread, which only a hang
// exceeds.
const std::chrono::seconds kCallDeadline(10);

const char* ClassOf(wl_resource* resource)
{
	return wl_resource_get_class(resource);
}

// Compares the text of the interface name, such as "wl_buffer", so it also works for resources
// that libwayland creates itself, as its wl_shm does with pools and buffers.
bool IsOfClass(wl_resource* resource, const char* name)
{
	return std::strcmp(ClassOf(resource), name) == 0;
}

void DestroyResource(wl_client*, wl_resource* resource)
{
	wl_resource_destroy(resource);
}

// One no-op for the requests that carry four integers: a region's add and subtract, a surface's
// damage and damage_buffer. libwayland calls through the table, so a request that may arrive needs
// a handler even when it is ignored.
void Ignore4(wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {}

} // namespace

// What a surface has been given and not yet committed.
struct CompositorStandIn::SurfaceState
{
	CompositorStandIn* standIn = nullptr;
	wl_resource* pendingBuffer = nullptr;
	// Tells a null buffer attached from nothing attached, as pendingBuffer is null in both cases.
	bool attached = false;
};

CompositorStandIn::CompositorStandIn()
    : fDisplay(wl_display_create()), fLoop(wl_display_get_event_loop(fDisplay)),
      fClient(nullptr), fClientSocket(-1), fWake(eventfd(0, EFD_CLOEXEC)),
      fWakeSource(nullptr), fStopping(false), fLiveBuffers(0), fLivePools(0),
      fPoolsMade(0), fResourceCreated{{}, this}, fClientDestroyed{{}, this}
{
	if (fDisplay == nullptr || fWake < 0 ||
	    wl_display_init_shm(fDisplay) != 0) {
		std::fprintf(stderr, "The compositor stand-in cannot be made\n");
		std::abort();
	}
	// Version 4 is the highest a client may bind, and its surfaces inherit the version bound. The
	// pointer given here comes back as data in _BindCompositor.
	wl_global_create(fDisplay, &wl_compositor_interface, 4, this,
	                 &CompositorStandIn::_BindCompositor);
	int sockets[2];
	if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
		std::fprintf(stderr, "The compositor stand-in has no sockets\n");
		std::abort();
	}
	// The client object takes over sockets[0] and closes it when destroyed; the other end is left
	// to whoever takes ClientSocket().
	fClient = wl_client_create(fDisplay, sockets[0]);
	fClientSocket = sockets[1];
	fResourceCreated.listener.notify = &CompositorStandIn::_ResourceCreated;
	// Added before the thread runs, so no request is dispatched before its buffers and pools can
	// be counted.
	wl_client_add_resource_created_listener(fClient,
	                                        &fResourceCreated.listener);
	fClientDestroyed.listener.notify = &CompositorStandIn::_ClientDestroyed;
	wl_client_add_destroy_listener(fClient, &fClientDestroyed.listener);
	fWakeSource = wl_event_loop_add_fd(fLoop, fWake, WL_EVENT_READABLE,
	                                   &CompositorStandIn::_Woken, this);
	// Started last: the thread uses the fields set above without a lock, and from here on the
	// display is touched only through _OnCompositor until the join.
	fThread = std::thread([this] { _Run(); });
}

CompositorStandIn::~CompositorStandIn()
{
	// fStopping is a plain bool because it is written and read on the compositor's thread; _Run
	// sees it once the current dispatch returns. The client is already null after a Disconnect.
	_OnCompositor([this] {
		fStopping = true;
		if (fClient != nullptr)
			wl_client_destroy(fClient);
	});
	// The loop and display are in use until _Run returns, so nothing is torn down before the join.
	fThread.join();
	wl_event_source_remove(fWakeSource);
	wl_display_destroy(fDisplay);
	close(fWake);
}

size_t CompositorStandIn::LiveBuffers()
{
	// The counter is read on the thread that changes it, so it needs no lock. It covers the
	// requests dispatched so far, not those still waiting in the socket.
	size_t count = 0;
	_OnCompositor([&] { count = fLiveBuffers; });
	return count;
}

size_t CompositorStandIn::LivePools()
{
	size_t count = 0;
	_OnCompositor([&] { count = fLivePools; });
	return count;
}

size_t CompositorStandIn::PoolsMade()
{
	size_t count = 0;
	_OnCompositor([&] { count = fPoolsMade; });
	return count;
}

size_t CompositorStandIn::KeptBuffers()
{
	size_t count = 0;
	_OnCompositor([&] { count = fKept.size(); });
	return count;
}

bool CompositorStandIn::ReleaseOldest()
{
	bool released = false;
	_OnCompositor([&] {
		if (fKept.empty())
			return;
		// This only queues the event; _Run flushes it after the dispatch, which may be after this
		// method has returned.
		wl_buffer_send_release(fKept.front());
		fKept.pop_front();
		released = true;
	});
	return released;
}

void CompositorStandIn::ReleaseAll()
{
	_OnCompositor([this] {
		// Sending a release destroys no resource, so _Forget cannot change fKept during the loop.
		for (wl_resource* buffer : fKept)
			wl_buffer_send_release(buffer);
		fKept.clear();
	});
}

void CompositorStandIn::Disconnect()
{
	_OnCompositor([this] {
		if (fClient != nullptr)
			wl_client_destroy(fClient);
	});
}

// Must not be called from the compositor's thread, which would then wait for itself until the
// deadline and abort.
void CompositorStandIn::_OnCompositor(const std::function<void()>& call)
{
	std::promise<void> done;
	std::future<void> ran = done.get_future();
	{
		std::lock_guard<std::mutex> guard(fCallsLock);
		// The queued call refers to this stack frame. That is why a missed deadline aborts:
		// returning would leave the queue with dangling references.
		fCalls.push_back([&] {
			call();
			done.set_value();
		});
	}
	// Written after the call is queued, so a wake-up finds it. The eventfd adds up its writes: two
	// before a read give 2, and one _Woken runs both calls.
	uint64_t one = 1;
	if (write(fWake, &one, sizeof one) != sizeof one ||
	    ran.wait_for(kCallDeadline) != std::future_status::ready) {
		std::fprintf(stderr, "The compositor stand-in does not answer\n");
		std::abort();
	}
}

void CompositorStandIn::_Run()
{
	// The dispatch blocks until the client or the eventfd has something, and the flush then sends
	// the events it produced.
	while (!fStopping) {
		wl_event_loop_dispatch(fLoop, -1);
		wl_display_flush_clients(fDisplay);
	}
}

int CompositorStandIn::_Woken(int fd, uint32_t, void* data)
{
	auto* standIn = static_cast<CompositorStandIn*>(data);
	uint64_t count;
	if (read(fd, &count, sizeof count) < 0)
		return 0;
	std::vector<std::function<void()>> calls;
	{
		std::lock_guard<std::mutex> guard(standIn->fCallsLock);
		// Swapped out so that the calls run without the lock. A call queued between the read and
		// the swap runs now, and its own wake-up then finds an empty list.
		calls.swap(standIn->fCalls);
	}
	for (const std::function<void()>& call : calls)
		call();
	return 0;
}

void CompositorStandIn::_BindCompositor(wl_client* client, void* data,
                                        uint32_t version, uint32_t id)
{
	// The tables are static because libwayland keeps pointers to them for as long as the resources
	// live.
	static const struct wl_region_interface kRegion = {&DestroyResource,
	                                                   &Ignore4, &Ignore4};
	static const struct wl_surface_interface kSurface = {
	    .destroy = &DestroyResource,
	    .attach =
	        [](wl_client*, wl_resource* surface, wl_resource* buffer, int32_t,
	           int32_t) {
		        auto* state = static_cast<SurfaceState*>(
		            wl_resource_get_user_data(surface));
		        state->pendingBuffer = buffer;
		        state->attached = true;
	        },
	    .damage = &Ignore4,
	    .frame = [](wl_client*, wl_resource*, uint32_t) {},
	    .set_opaque_region = [](wl_client*, wl_resource*, wl_resource*) {},
	    .set_input_region = [](wl_client*, wl_resource*, wl_resource*) {},
	    .commit =
	        [](wl_client*, wl_resource* surface) {
		        auto* state = static_cast<SurfaceState*>(
		            wl_resource_get_user_data(surface));
		        state->standIn->_Commit(*state);
	        },
	    .set_buffer_transform = [](wl_client*, wl_resource*, int32_t) {},
	    .set_buffer_scale = [](wl_client*, wl_resource*, int32_t) {},
	    .damage_buffer = &Ignore4,
	    .offset = [](wl_client*, wl_resource*, int32_t, int32_t) {},
	};
	static const struct wl_compositor_interface kCompositor = {
	    .create_surface =
	        [](wl_client* client, wl_resource* compositor, uint32_t id) {
		        wl_resource* surface =
		            wl_resource_create(client, &wl_surface_interface,
		                               wl_resource_get_version(compositor), id);
		        auto* state = new SurfaceState;
		        state->standIn = static_cast<CompositorStandIn*>(
		            wl_resource_get_user_data(compositor));
		        // The destructor callback frees the state whether the client destroys the surface
		        // or the whole client goes.
		        wl_resource_set_implementation(
		            surface, &kSurface, state, [](wl_resource* gone) {
			            delete static_cast<SurfaceState*>(
			                wl_resource_get_user_data(gone));
		            });
	        },
	    .create_region =
	        [](wl_client* client, wl_resource* compositor, uint32_t id) {
		        wl_resource* region =
		            wl_resource_create(client, &wl_region_interface,
		                               wl_resource_get_version(compositor), id);
		        wl_resource_set_implementation(region, &kRegion, nullptr,
		                                       nullptr);
	        },
	};
	wl_resource* compositor =
	    wl_resource_create(client, &wl_compositor_interface, version, id);
	wl_resource_set_implementation(compositor, &kCompositor, data, nullptr);
}

// Keeps the attached buffer, if any: attach A, commit, attach B, commit leaves A then B in fKept.
// A commit with nothing attached, or with a null buffer, adds nothing and releases nothing.
void CompositorStandIn::_Commit(SurfaceState& surface)
{
	// A buffer attached again while kept is kept once, and released once.
	if (surface.attached && surface.pendingBuffer != nullptr &&
	    std::find(fKept.begin(), fKept.end(), surface.pendingBuffer) ==
	        fKept.end())
		fKept.push_back(surface.pendingBuffer);
	// Cleared so that a later commit without an attach does not keep again a buffer already
	// released.
	surface.attached = false;
	surface.pendingBuffer = nullptr;
}

void CompositorStandIn::_ResourceCreated(wl_listener* listener, void* data)
{
	auto* resource = static_cast<wl_resource*>(data);
	Link* link = wl_container_of(listener, link, listener);
	CompositorStandIn* standIn = link->standIn;
	bool buffer = IsOfClass(resource, "wl_buffer");
	bool pool = IsOfClass(resource, "wl_shm_pool");
	if (!buffer && !pool)
		return;
	if (buffer) {
		++standIn->fLiveBuffers;
	} else {
		++standIn->fLivePools;
		++standIn->fPoolsMade;
	}
	// A listener can sit in only one signal's list, so each buffer or pool gets its own Link,
	// which deletes itself when that resource is destroyed.
	auto* watch = new Link{{}, standIn};
	watch->listener.notify = [](wl_listener* gone, void* data) {
		Link* watch = wl_container_of(gone, watch, listener);
		watch->standIn->_Forget(static_cast<wl_resource*>(data));
		delete watch;
	};
	wl_resource_add_destroy_listener(resource, &watch->listener);
}

void CompositorStandIn::_Forget(wl_resource* resource)
{
	if (IsOfClass(resource, "wl_buffer")) {
		--fLiveBuffers;
		// A buffer destroyed while kept must leave the list, or a later release would go to a
		// freed resource. One not kept is simply not found.
		std::erase(fKept, resource);
	} else {
		// Only pools get here, as _ResourceCreated watches no other class. fPoolsMade stays, being
		// a running total.
		--fLivePools;
	}
}

// Runs on wl_client_destroy and also when the client hangs up by itself. libwayland calls it
// before destroying the client's resources, so _Forget still runs for each of them afterwards and
// brings the live counts down.
void CompositorStandIn::_ClientDestroyed(wl_listener* listener, void*)
{
	Link* link = wl_container_of(listener, link, listener);
	CompositorStandIn* standIn = link->standIn;
	standIn->fClient = nullptr;
	standIn->fKept.clear();
}

} // namespace quilvex_testing
