// The X server's shared-memory copies. A frame's memory goes to the server
// as a file once, when it is first shown, and the server lets go of it when
// the frame goes; the window waits for the server's last copy from it before
// drawing into it again. A frame that the server cannot map is sent in the
// plain image requests instead, which have taken its pixels when they
// return. Blocks are written into one piece of memory, which the server is
// sent once per window size; it is written again once the server's copy
// from it is done.
#include "XShmPresenter.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/shm.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "DisplayBlocks.h"
#include "FrameBuffer.h"
#include "FramePainting.h"
#include "HostFrameMemory.h"
#include "WindowWhite.h"

namespace quilvex_platform {

namespace {

// The connection that segments are detached through, whichever thread lets
// go of a frame; null once the display has closed.
struct SegmentLink
{
	std::mutex mutex;
	xcb_connection_t* connection = nullptr;
};

SegmentLink& TheSegmentLink()
{
	static SegmentLink* link = new SegmentLink;
	return *link;
}

class Segment : public DisplayMapping
{
public:
	explicit Segment(xcb_shm_seg_t id) : fId(id), fReadPending(false), fRead()
	{
	}

	~Segment() override
	{
		SegmentLink& link = TheSegmentLink();
		std::lock_guard<std::mutex> guard(link.mutex);
		if (link.connection == nullptr)
			return;
		if (fReadPending)
			xcb_discard_reply(link.connection, fRead.sequence);
		xcb_shm_detach(link.connection, fId);
		xcb_flush(link.connection);
	}

	xcb_shm_seg_t Id() const { return fId; }

	// The host's thread, after a copy from the segment: the reply to a
	// request sent after it says that the server has done the copy. Only
	// the newest copy needs to be waited for: the server does them in
	// order.
	void ExpectRead(xcb_connection_t* connection,
	                xcb_get_input_focus_cookie_t read)
	{
		if (fReadPending)
			xcb_discard_reply(connection, fRead.sequence);
		fRead = read;
		fReadPending = true;
	}

	void AwaitReaders() override
	{
		if (!fReadPending)
			return;
		fReadPending = false;
		SegmentLink& link = TheSegmentLink();
		std::lock_guard<std::mutex> guard(link.mutex);
		// The reply has often come already while the window decoded.
		if (link.connection != nullptr)
			free(xcb_get_input_focus_reply(link.connection, fRead, nullptr));
	}

private:
	const xcb_shm_seg_t fId;
	// Used by one thread at a time: the host's while the frame is presented
	// to it, the window's when it reclaims the frame.
	bool fReadPending;
	xcb_get_input_focus_cookie_t fRead;
};

bool IsLocal(xcb_connection_t* connection)
{
	sockaddr_storage address = {};
	socklen_t length = sizeof(address);
	return getsockname(xcb_get_file_descriptor(connection),
	                   reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
	       address.ss_family == AF_UNIX;
}

bool HasFileSegments(xcb_connection_t* connection)
{
	const xcb_query_extension_reply_t* extension =
	    xcb_get_extension_data(connection, &xcb_shm_id);
	if (extension == nullptr || !extension->present)
		return false;
	xcb_shm_query_version_reply_t* version = xcb_shm_query_version_reply(
	    connection, xcb_shm_query_version(connection), nullptr);
	bool sendsFiles =
	    version != nullptr &&
	    (version->major_version > 1 ||
	     (version->major_version == 1 && version->minor_version >= 2));
	free(version);
	return sendsFiles;
}

// A server can say that it has the extension and still refuse to map what
// it is sent, as one in another container does; a page is tried first.
bool MapsSentMemory(xcb_connection_t* connection)
{
	int file = memfd_create("quilvex-probe", MFD_CLOEXEC);
	if (file < 0)
		return false;
	if (ftruncate(file, getpagesize()) != 0) {
		close(file);
		return false;
	}
	xcb_shm_seg_t segment = xcb_generate_id(connection);
	// The request takes the file and closes it once it is sent.
	xcb_generic_error_t* error = xcb_request_check(
	    connection, xcb_shm_attach_fd_checked(connection, segment, file, 1));
	if (error != nullptr) {
		free(error);
		return false;
	}
	xcb_shm_detach(connection, segment);
	xcb_flush(connection);
	return true;
}

xcb_connection_t* QtConnection()
{
	if (QGuiApplication::platformName() != QLatin1String("xcb"))
		return nullptr;
	auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
	return x11 != nullptr ? x11->connection() : nullptr;
}

// Whether the window's pixels are B_RGB32's words: 32 bits, least
// significant byte first, blue in the lowest byte.
bool TakesPlatformPixels(xcb_connection_t* connection, xcb_window_t window,
                         uint8* depth)
{
	xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(
	    connection, xcb_get_geometry(connection, window), nullptr);
	xcb_get_window_attributes_reply_t* attributes =
	    xcb_get_window_attributes_reply(
	        connection, xcb_get_window_attributes(connection, window), nullptr);
	bool fits = false;
	if (geometry != nullptr && attributes != nullptr) {
		*depth = geometry->depth;
		const xcb_setup_t* setup = xcb_get_setup(connection);
		bool wordsFit = false;
		for (auto format = xcb_setup_pixmap_formats_iterator(setup);
		     format.rem > 0; xcb_format_next(&format)) {
			if (format.data->depth == *depth)
				wordsFit = format.data->bits_per_pixel == 32;
		}
		bool coloursFit = false;
		for (auto screen = xcb_setup_roots_iterator(setup); screen.rem > 0;
		     xcb_screen_next(&screen)) {
			for (auto depths = xcb_screen_allowed_depths_iterator(screen.data);
			     depths.rem > 0; xcb_depth_next(&depths)) {
				for (auto visual = xcb_depth_visuals_iterator(depths.data);
				     visual.rem > 0; xcb_visualtype_next(&visual)) {
					if (visual.data->visual_id != attributes->visual)
						continue;
					coloursFit = visual.data->red_mask == 0xff0000 &&
					             visual.data->green_mask == 0x00ff00 &&
					             visual.data->blue_mask == 0x0000ff;
				}
			}
		}
		fits = (*depth == 24 || *depth == 32) && wordsFit && coloursFit &&
		       setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
	}
	free(geometry);
	free(attributes);
	return fits;
}

// The frame's segment, attached on first use; null when it cannot be.
Segment* AttachedSegment(xcb_connection_t* connection, const FrameBuffer& frame)
{
	auto* memory = dynamic_cast<SharedFrameMemory*>(frame.memory.get());
	if (memory == nullptr)
		return nullptr;
	if (auto* segment = dynamic_cast<Segment*>(memory->Mapping()))
		return segment;
	int file = dup(memory->File());
	if (file < 0)
		return nullptr;
	xcb_shm_seg_t id = xcb_generate_id(connection);
	xcb_shm_attach_fd(connection, id, file, 1);
	auto segment = std::make_unique<Segment>(id);
	Segment* attached = segment.get();
	memory->SetMapping(std::move(segment));
	return attached;
}

} // namespace

bool XShmPresenter::Connect()
{
	xcb_connection_t* connection = QtConnection();
	if (connection == nullptr || !IsLocal(connection) ||
	    !HasFileSegments(connection) || !MapsSentMemory(connection))
		return false;
	SegmentLink& link = TheSegmentLink();
	std::lock_guard<std::mutex> guard(link.mutex);
	link.connection = connection;
	return true;
}

void XShmPresenter::Disconnect()
{
	SegmentLink& link = TheSegmentLink();
	std::lock_guard<std::mutex> guard(link.mutex);
	link.connection = nullptr;
}

std::unique_ptr<XShmPresenter> XShmPresenter::Make(QWidget& window)
{
	xcb_connection_t* connection;
	{
		SegmentLink& link = TheSegmentLink();
		std::lock_guard<std::mutex> guard(link.mutex);
		connection = link.connection;
	}
	if (connection == nullptr)
		return nullptr;
	xcb_window_t id = static_cast<xcb_window_t>(window.winId());
	uint8 depth = 0;
	if (!TakesPlatformPixels(connection, id, &depth))
		return nullptr;
	return std::unique_ptr<XShmPresenter>(
	    new XShmPresenter(connection, id, depth));
}

XShmPresenter::XShmPresenter(xcb_connection_t* connection, xcb_window_t window,
                             uint8 depth)
    : fConnection(connection), fWindow(window), fDepth(depth),
      fGraphicsContext(xcb_generate_id(connection)), fBlocks(nullptr),
      fBlocksLength(0), fBlocksSegment(0), fBlocksReadPending(false),
      fBlocksRead()
{
	// A visual without alpha has no use for the frame word's opaque byte.
	uint32 white =
	    FrameWord(kWindowWhite) & (depth == 32 ? 0xffffffffu : 0x00ffffffu);
	uint32 values[] = {white, 0};
	xcb_create_gc(connection, fGraphicsContext, window,
	              XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES, values);
}

XShmPresenter::~XShmPresenter()
{
	_ReleaseBlockMemory();
	xcb_free_gc(fConnection, fGraphicsContext);
	xcb_flush(fConnection);
}

void XShmPresenter::Put(const FrameBuffer* frame, int32 block,
                        int32 deviceWidth, int32 deviceHeight)
{
	bool hasPixels = frame != nullptr && frame->pixels != nullptr && block > 0;
	int32 width =
	    hasPixels ? static_cast<int32>(std::min<int64>(
	                    static_cast<int64>(frame->width) * block, deviceWidth))
	              : 0;
	int32 height =
	    hasPixels
	        ? static_cast<int32>(std::min<int64>(
	              static_cast<int64>(frame->height) * block, deviceHeight))
	        : 0;
	if (width > 0 && height > 0) {
		if (block == 1)
			_PutFrame(*frame, width, height);
		else
			_PutBlocks(*frame, block, width, height);
	}
	_FillRest(width, height, deviceWidth, deviceHeight);
}

void XShmPresenter::Flush()
{
	xcb_flush(fConnection);
}

void XShmPresenter::_PutFrame(const FrameBuffer& frame, int32 width,
                              int32 height)
{
	if (Segment* segment = AttachedSegment(fConnection, frame)) {
		xcb_shm_put_image(fConnection, fWindow, fGraphicsContext, frame.width,
		                  frame.height, 0, 0, width, height, 0, 0, fDepth,
		                  XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment->Id(),
		                  static_cast<uint32>(frame.Offset()));
		segment->ExpectRead(fConnection, xcb_get_input_focus(fConnection));
	} else {
		_PutRows(frame.pixels, frame.width, height);
	}
}

void XShmPresenter::_PutBlocks(const FrameBuffer& frame, int32 block,
                               int32 width, int32 height)
{
	uint32* blocks = _BlockMemory(width, height);
	if (blocks == nullptr) {
		std::vector<uint32> plain(static_cast<size_t>(width) * height);
		WriteDeviceBlocks(frame, block, plain.data(), width, height, width);
		_PutRows(plain.data(), width, height);
		return;
	}
	WriteDeviceBlocks(frame, block, blocks, width, height, width);
	xcb_shm_put_image(fConnection, fWindow, fGraphicsContext, width, height, 0,
	                  0, width, height, 0, 0, fDepth, XCB_IMAGE_FORMAT_Z_PIXMAP,
	                  0, fBlocksSegment, 0);
	fBlocksRead = xcb_get_input_focus(fConnection);
	fBlocksReadPending = true;
}

uint32* XShmPresenter::_BlockMemory(int32 width, int32 height)
{
	size_t length = static_cast<size_t>(width) * height * sizeof(uint32);
	if (fBlocks != nullptr && length != fBlocksLength)
		_ReleaseBlockMemory();
	if (fBlocks != nullptr) {
		if (fBlocksReadPending) {
			fBlocksReadPending = false;
			free(xcb_get_input_focus_reply(fConnection, fBlocksRead, nullptr));
		}
		return fBlocks;
	}
	int file = memfd_create("quilvex-blocks", MFD_CLOEXEC);
	if (file < 0)
		return nullptr;
	void* mapped = MAP_FAILED;
	if (ftruncate(file, static_cast<off_t>(length)) == 0)
		mapped =
		    mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
	if (mapped == MAP_FAILED) {
		close(file);
		return nullptr;
	}
	// The request takes the file and closes it once it is sent.
	fBlocksSegment = xcb_generate_id(fConnection);
	xcb_shm_attach_fd(fConnection, fBlocksSegment, file, 0);
	fBlocks = static_cast<uint32*>(mapped);
	fBlocksLength = length;
	return fBlocks;
}

void XShmPresenter::_ReleaseBlockMemory()
{
	if (fBlocks == nullptr)
		return;
	// The server does its copies before it takes the detach, and keeps its
	// own mapping until then.
	if (fBlocksReadPending)
		xcb_discard_reply(fConnection, fBlocksRead.sequence);
	fBlocksReadPending = false;
	xcb_shm_detach(fConnection, fBlocksSegment);
	munmap(fBlocks, fBlocksLength);
	fBlocks = nullptr;
	fBlocksLength = 0;
}

void XShmPresenter::_PutRows(const uint32* pixels, int32 width, int32 height)
{
	// Whole rows go in as few requests as the server takes.
	size_t largestRequest =
	    static_cast<size_t>(xcb_get_maximum_request_length(fConnection)) * 4;
	size_t rowBytes = static_cast<size_t>(width) * sizeof(uint32);
	int32 rowsPerRequest = static_cast<int32>(std::max<size_t>(
	    1, (largestRequest - sizeof(xcb_put_image_request_t)) / rowBytes));
	for (int32 top = 0; top < height; top += rowsPerRequest) {
		int32 rows = std::min(rowsPerRequest, height - top);
		xcb_put_image(fConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, fWindow,
		              fGraphicsContext, width, rows, 0, top, 0, fDepth,
		              static_cast<uint32>(rows * rowBytes),
		              reinterpret_cast<const uint8*>(
		                  pixels + static_cast<size_t>(top) * width));
	}
}

void XShmPresenter::_FillRest(int32 width, int32 height, int32 windowWidth,
                              int32 windowHeight)
{
	xcb_rectangle_t rest[2];
	int count = 0;
	if (width < windowWidth) {
		rest[count++] = {static_cast<int16>(width), 0,
		                 static_cast<uint16>(windowWidth - width),
		                 static_cast<uint16>(windowHeight)};
	}
	if (height < windowHeight && width > 0) {
		rest[count++] = {0, static_cast<int16>(height),
		                 static_cast<uint16>(width),
		                 static_cast<uint16>(windowHeight - height)};
	}
	if (count > 0)
		xcb_poly_fill_rectangle(fConnection, fWindow, fGraphicsContext, count,
		                        rest);
}

} // namespace quilvex_platform
