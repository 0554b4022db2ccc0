// The floor under showing a frame on Wayland: a trivial client with a
// toplevel of the view's size, all of it declared opaque, that answers
// each key press with one frame written anew and committed whole, from one
// of two shared-memory buffers, the one that the compositor has let go of.
// It runs until the compositor closes its window or the connection ends.
//
// usage: weston_floor_client WIDTH HEIGHT
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xdg-shell-client-protocol.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// Binds the compositor's globals, splits one shared memory file into two frame buffers, and then
// lets events drive everything from the dispatch loop in main. The first configure and each key
// press lead to Show, which fills a buffer that is not held, marks it held and commits it; the
// release event clears that mark. All callbacks run on the one thread inside wl_display_dispatch
// or the earlier roundtrip, so the shared state needs no lock. The first commit carries no buffer,
// because the surface must be configured before it may show one.
struct Buffer
{
	wl_buffer* buffer = nullptr;
	uint32_t* pixels = nullptr;
	bool held = false;
};

// Lives in main and is handed to most listeners as their data pointer, while each buffer listener
// points at an element of buffers. It must therefore stay at its address for as long as events are
// dispatched.
struct Client
{
	int width = 0;
	int height = 0;
	wl_compositor* compositor = nullptr;
	wl_shm* shm = nullptr;
	wl_seat* seat = nullptr;
	xdg_wm_base* shell = nullptr;
	wl_surface* surface = nullptr;
	xdg_surface* shellSurface = nullptr;
	xdg_toplevel* toplevel = nullptr;
	Buffer buffers[2];
	uint32_t framesWritten = 0;
	bool configured = false;
	bool closed = false;
};

// Draws nothing when the compositor still holds both buffers: the press is dropped, not queued,
// and framesWritten stays as it was.
void Show(Client& client)
{
	Buffer* free = !client.buffers[0].held   ? &client.buffers[0]
	               : !client.buffers[1].held ? &client.buffers[1]
	                                         : nullptr;
	if (free == nullptr)
		return;
	// Every pixel anew, as a client that shows new pixels must write them.
	uint32_t value = 0xff000000 | (client.framesWritten++ * 0x010305);
	size_t count = static_cast<size_t>(client.width) * client.height;
	// Each frame's base value is 0x010305 above the last one's, so the content changes between
	// frames. In the second frame the base is 0xff010305 and pixel 2 becomes 0xff010307. The top
	// byte is ignored in XRGB8888.
	for (size_t i = 0; i < count; i++)
		free->pixels[i] = value + static_cast<uint32_t>(i);
	wl_surface_attach(client.surface, free->buffer, 0, 0);
	wl_surface_damage(client.surface, 0, 0, client.width, client.height);
	// From the commit until its release event the buffer belongs to the compositor, and writing to
	// it could change a frame being read.
	free->held = true;
	wl_surface_commit(client.surface);
}

void Released(void* data, wl_buffer*)
{
	static_cast<Buffer*>(data)->held = false;
}

void Ping(void*, xdg_wm_base* shell, uint32_t serial)
{
	xdg_wm_base_pong(shell, serial);
}

void Configure(void* data, xdg_surface* surface, uint32_t serial)
{
	auto& client = *static_cast<Client*>(data);
	// Every configure is acknowledged, and before Show commits, since the first buffer may only
	// follow an acknowledged configure. Later ones draw nothing, and the size stays the one from
	// the command line.
	xdg_surface_ack_configure(surface, serial);
	if (!client.configured) {
		client.configured = true;
		Show(client);
	}
}

void ToplevelConfigure(void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {}

void ToplevelClose(void* data, xdg_toplevel*)
{
	static_cast<Client*>(data)->closed = true;
}

// The descriptor passes to the client with the event, so it must be closed even though the keymap
// is not used; otherwise each keymap event would leak one.
void Keymap(void*, wl_keyboard*, uint32_t, int32_t file, uint32_t)
{
	close(file);
}
void Enter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void Leave(void*, wl_keyboard*, uint32_t, wl_surface*) {}
// Only the press draws; the release of the same key would otherwise add a second frame.
void Key(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t state)
{
	if (state == WL_KEYBOARD_KEY_STATE_PRESSED)
		Show(*static_cast<Client*>(data));
}
void Modifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t,
               uint32_t)
{
}
void RepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}

// Called for each global the compositor announces. Binding at version 1 keeps out events added by
// later versions, and the first seat wins if there are several.
void Global(void* data, wl_registry* registry, uint32_t name,
            const char* interface, uint32_t)
{
	auto& client = *static_cast<Client*>(data);
	std::string_view global(interface);
	if (global == wl_compositor_interface.name)
		client.compositor = static_cast<wl_compositor*>(
		    wl_registry_bind(registry, name, &wl_compositor_interface, 1));
	else if (global == wl_shm_interface.name)
		client.shm = static_cast<wl_shm*>(
		    wl_registry_bind(registry, name, &wl_shm_interface, 1));
	else if (global == wl_seat_interface.name && client.seat == nullptr)
		client.seat = static_cast<wl_seat*>(
		    wl_registry_bind(registry, name, &wl_seat_interface, 1));
	else if (global == xdg_wm_base_interface.name)
		client.shell = static_cast<xdg_wm_base*>(
		    wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
}

void GlobalRemoved(void*, wl_registry*, uint32_t) {}

int Fail(const char* why)
{
	std::fprintf(stderr, "weston_floor_client: %s\n", why);
	return 1;
}

} // namespace

int main(int argc, char** argv)
{
	if (argc != 3)
		return Fail("usage: weston_floor_client WIDTH HEIGHT");
	Client client;
	client.width = std::atoi(argv[1]);
	client.height = std::atoi(argv[2]);
	wl_display* display = wl_display_connect(nullptr);
	if (display == nullptr)
		return Fail("no compositor");
	wl_registry* registry = wl_display_get_registry(display);
	static const wl_registry_listener kRegistry = {&Global, &GlobalRemoved};
	wl_registry_add_listener(registry, &kRegistry, &client);
	// Returns after the compositor has answered the registry request, so Global has seen the
	// initial globals before the pointers are checked.
	wl_display_roundtrip(display);
	if (client.compositor == nullptr || client.shm == nullptr ||
	    client.seat == nullptr || client.shell == nullptr)
		return Fail("the compositor lacks a global that the client needs");
	static const xdg_wm_base_listener kShell = {&Ping};
	xdg_wm_base_add_listener(client.shell, &kShell, nullptr);

	// Four bytes per pixel, with the two frames back to back: 3840 by 2160 gives 33,177,600 bytes
	// each, so the second buffer starts at that offset in a pool of 66,355,200.
	size_t frameBytes = static_cast<size_t>(client.width) * client.height * 4;
	int file = memfd_create("floor", MFD_CLOEXEC);
	if (file < 0 || ftruncate(file, static_cast<off_t>(frameBytes * 2)) != 0)
		return Fail("no shared memory");
	auto* memory = static_cast<uint8_t*>(mmap(
	    nullptr, frameBytes * 2, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0));
	if (memory == MAP_FAILED)
		return Fail("no shared memory");
	wl_shm_pool* pool = wl_shm_create_pool(
	    client.shm, file, static_cast<int32_t>(frameBytes * 2));
	static const wl_buffer_listener kBuffer = {&Released};
	for (int i = 0; i < 2; i++) {
		Buffer& buffer = client.buffers[i];
		buffer.pixels = reinterpret_cast<uint32_t*>(memory + frameBytes * i);
		buffer.buffer = wl_shm_pool_create_buffer(
		    pool, static_cast<int32_t>(frameBytes * i), client.width,
		    client.height, client.width * 4, WL_SHM_FORMAT_XRGB8888);
		wl_buffer_add_listener(buffer.buffer, &kBuffer, &buffer);
	}

	client.surface = wl_compositor_create_surface(client.compositor);
	wl_region* all = wl_compositor_create_region(client.compositor);
	wl_region_add(all, 0, 0, client.width, client.height);
	wl_surface_set_opaque_region(client.surface, all);
	// The surface took a copy of the region when it was set, so the region can go at once; the
	// opaque area itself takes effect with the next commit.
	wl_region_destroy(all);
	client.shellSurface =
	    xdg_wm_base_get_xdg_surface(client.shell, client.surface);
	static const xdg_surface_listener kSurface = {&Configure};
	xdg_surface_add_listener(client.shellSurface, &kSurface, &client);
	client.toplevel = xdg_surface_get_toplevel(client.shellSurface);
	// Value initialisation leaves null any callback that newer protocol headers add; those events
	// are not sent to an object bound at version 1.
	static const xdg_toplevel_listener kToplevel = [] {
		xdg_toplevel_listener listener{};
		listener.configure = &ToplevelConfigure;
		listener.close = &ToplevelClose;
		return listener;
	}();
	xdg_toplevel_add_listener(client.toplevel, &kToplevel, &client);
	xdg_toplevel_set_title(client.toplevel, "floor");
	wl_keyboard* keyboard = wl_seat_get_keyboard(client.seat);
	static const wl_keyboard_listener kKeyboard = [] {
		wl_keyboard_listener listener{};
		listener.keymap = &Keymap;
		listener.enter = &Enter;
		listener.leave = &Leave;
		listener.key = &Key;
		listener.modifiers = &Modifiers;
		listener.repeat_info = &RepeatInfo;
		return listener;
	}();
	wl_keyboard_add_listener(keyboard, &kKeyboard, &client);
	// This commit has no buffer attached; it asks the compositor for the first configure, which
	// then triggers the first frame.
	wl_surface_commit(client.surface);
	// Each call sends pending requests, blocks until events arrive and runs their callbacks. A
	// negative result means that the connection failed.
	while (!client.closed && wl_display_dispatch(display) >= 0) {
	}
	return 0;
}
