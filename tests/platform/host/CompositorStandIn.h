// A Wayland compositor in the test's own process, made with libwayland-server
// and reached over a real socket pair: it offers wl_compositor and
// libwayland-server's own wl_shm, keeps every buffer committed to a surface,
// and releases a buffer only when the test says, as a compositor may. It
// runs on a thread of its own; the test's calls on it wait for that thread
// no longer than a deadline.
#ifndef QUILVEX_TESTS_COMPOSITOR_STAND_IN_H
#define QUILVEX_TESTS_COMPOSITOR_STAND_IN_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <wayland-server-core.h>

namespace quilvex_testing {

class CompositorStandIn
{
public:
	CompositorStandIn();
	~CompositorStandIn();

	CompositorStandIn(const CompositorStandIn&) = delete;
	CompositorStandIn& operator=(const CompositorStandIn&) = delete;

	// The client's end of the socket pair, for wl_display_connect_to_fd,
	// which takes it over.
	int ClientSocket() const { return fClientSocket; }

	// The client's buffers and pools alive now, and the pools ever made
	// (each sent the compositor a file).
	size_t LiveBuffers();
	size_t LivePools();
	size_t PoolsMade();
	// Buffers committed and not yet released, the oldest first.
	size_t KeptBuffers();

	// Sends wl_buffer.release for the buffer committed longest ago, or for
	// every one; false when none is kept.
	bool ReleaseOldest();
	void ReleaseAll();
	// Ends the client's connection, as a compositor does to a client that
	// it gives up on.
	void Disconnect();

private:
	// A listener that knows the stand-in.
	struct Link
	{
		wl_listener listener;
		CompositorStandIn* standIn;
	};
	struct SurfaceState;

	static void _BindCompositor(wl_client* client, void* data, uint32_t version,
	                            uint32_t id);
	static void _ResourceCreated(wl_listener* listener, void* data);
	static void _ClientDestroyed(wl_listener* listener, void* data);
	static int _Woken(int fd, uint32_t mask, void* data);
	void _Forget(wl_resource* resource);
	void _Commit(SurfaceState& surface);
	// Runs the call on the compositor's thread and flushes what it sent.
	void _OnCompositor(const std::function<void()>& call);
	void _Run();

	// The compositor's thread's own, but for what it is made with.
	wl_display* fDisplay;
	wl_event_loop* fLoop;
	wl_client* fClient;
	int fClientSocket;
	int fWake;
	wl_event_source* fWakeSource;
	bool fStopping;
	std::mutex fCallsLock;
	std::vector<std::function<void()>> fCalls;
	std::deque<wl_resource*> fKept;
	size_t fLiveBuffers;
	size_t fLivePools;
	size_t fPoolsMade;
	Link fResourceCreated;
	Link fClientDestroyed;
	std::thread fThread;
};

} // namespace quilvex_testing

#endif // QUILVEX_TESTS_COMPOSITOR_STAND_IN_H
