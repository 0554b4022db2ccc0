// The frame lives in a memory file that the server maps once, as the
// viewer's frames do; the client's thread only waits for keys and sends one
// request for each.
#include "FloorClient.h"

#include <xcb/shm.h>

#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

#include "GlassWatchdog.h"

namespace {

// Sent to the client's own window to end its thread.
const uint32_t kStopMessage = 0x51564753;

} // namespace

// Sets up the shared frame, then the window, shows the first frame and only then starts the
// thread, which thus finds every field ready. The frame takes four bytes a pixel: 641 by 371 gives
// 951244 bytes.
FloorClient::FloorClient(const std::string& display, int width, int height)
    : fConnection(xcb_connect(display.c_str(), nullptr)), fWidth(width),
      fHeight(height), fWindow(0), fContext(0), fSegment(0), fDepth(0),
      fPixels(nullptr), fLength(static_cast<size_t>(width) * height * 4),
      fWritesEachFrame(false), fFramesWritten(0)
{
	if (xcb_connection_has_error(fConnection))
		Fail("the floor client cannot connect");
	xcb_screen_t* screen =
	    xcb_setup_roots_iterator(xcb_get_setup(fConnection)).data;
	fDepth = screen->root_depth;

	int file = memfd_create("glass-floor", MFD_CLOEXEC);
	if (file < 0 || ftruncate(file, static_cast<off_t>(fLength)) != 0)
		Fail("no memory for the floor client's frame");
	void* pixels =
	    mmap(nullptr, fLength, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
	if (pixels == MAP_FAILED)
		Fail("no memory for the floor client's frame");
	fPixels = static_cast<uint32_t*>(pixels);
	// Gives neighbouring pixels different values and keeps the top byte clear: pixel 0 is 0 and
	// pixel 1 is 0x3779b1.
	for (size_t i = 0; i < fLength / 4; i++)
		fPixels[i] = static_cast<uint32_t>(i * 2654435761u) & 0x00ffffff;
	fSegment = xcb_generate_id(fConnection);
	// The request takes the file and closes it.
	xcb_shm_attach_fd(fConnection, fSegment, file, 1);

	fWindow = xcb_generate_id(fConnection);
	// The values must follow the order of their mask bits: the background pixel first, then the
	// event mask.
	uint32_t values[] = {screen->white_pixel,
	                     XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_EXPOSURE};
	xcb_create_window(fConnection, XCB_COPY_FROM_PARENT, fWindow, screen->root,
	                  0, 0, static_cast<uint16_t>(width),
	                  static_cast<uint16_t>(height), 0,
	                  XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
	                  XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
	fContext = xcb_generate_id(fConnection);
	uint32_t noExposures[] = {0};
	xcb_create_gc(fConnection, fContext, fWindow, XCB_GC_GRAPHICS_EXPOSURES,
	              noExposures);
	xcb_map_window(fConnection, fWindow);
	xcb_flush(fConnection);
	ArmDeadline(30, "the floor client's window");
	// A put sent before the window is visible would be lost, so the first one waits for the
	// exposure. The mask drops the bit that marks events sent by other clients.
	while (xcb_generic_event_t* event = xcb_wait_for_event(fConnection)) {
		bool exposed = (event->response_type & 0x7f) == XCB_EXPOSE;
		free(event);
		if (exposed)
			break;
	}
	_Put();
	// The reply comes only after the server has handled the requests before it, so the first frame
	// has been put when the constructor goes on.
	free(xcb_get_input_focus_reply(fConnection,
	                               xcb_get_input_focus(fConnection), nullptr));
	alarm(0);
	fThread = std::thread([this] { _AnswerKeys(); });
}

FloorClient::~FloorClient()
{
	// The thread blocks waiting for events, so an event must wake it. With an empty event mask the
	// server delivers it to the client that created the window, which is this one.
	xcb_client_message_event_t stop = {};
	stop.response_type = XCB_CLIENT_MESSAGE;
	stop.format = 32;
	stop.window = fWindow;
	stop.type = XCB_ATOM_NONE;
	stop.data.data32[0] = kStopMessage;
	xcb_send_event(fConnection, 0, fWindow, XCB_EVENT_MASK_NO_EVENT,
	               reinterpret_cast<const char*>(&stop));
	xcb_flush(fConnection);
	// The thread uses the connection, the segment and the pixels, so it has to end before any of
	// them is released.
	fThread.join();
	xcb_shm_detach(fConnection, fSegment);
	xcb_destroy_window(fConnection, fWindow);
	xcb_disconnect(fConnection);
	munmap(fPixels, fLength);
}

void FloorClient::_AnswerKeys()
{
	// The wait returns null once the connection breaks, which ends the thread too.
	while (xcb_generic_event_t* event = xcb_wait_for_event(fConnection)) {
		uint8_t type = event->response_type & 0x7f;
		// Looked up before the event is freed; the first data word tells the stop message from
		// other client messages.
		bool stop = type == XCB_CLIENT_MESSAGE &&
		            reinterpret_cast<xcb_client_message_event_t*>(event)
		                    ->data.data32[0] == kStopMessage;
		free(event);
		if (stop)
			return;
		if (type == XCB_KEY_PRESS) {
			if (fWritesEachFrame)
				_Write();
			_Put();
		}
	}
}

// A new grey level in every pixel, with the library's own fill.
void FloorClient::_Write()
{
	fFramesWritten++;
	// The byte runs from 0 to 254: the first frame is filled with 1, the 254th with 254 and the
	// 255th with 0, so one key's frame differs from the last.
	memset(fPixels, static_cast<int>(fFramesWritten % 0xff), fLength);
}

void FloorClient::_Put()
{
	// Sends only a request that names the segment; the server reads the pixels from the shared
	// memory itself. No completion event is asked for, and the flush keeps the request from
	// waiting in the client's buffer.
	xcb_shm_put_image(
	    fConnection, fWindow, fContext, static_cast<uint16_t>(fWidth),
	    static_cast<uint16_t>(fHeight), 0, 0, static_cast<uint16_t>(fWidth),
	    static_cast<uint16_t>(fHeight), 0, 0, fDepth, XCB_IMAGE_FORMAT_Z_PIXMAP,
	    0, fSegment, 0);
	xcb_flush(fConnection);
}
