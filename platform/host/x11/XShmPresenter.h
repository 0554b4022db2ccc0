// Frames shown on an X server through its shared-memory extension: the
// server maps each frame's memory once and copies the frame from there into
// the window, so the client copies nothing. On a scaled display the window
// is in device pixels, and each frame pixel is written as its block into
// memory of the presenter's own, which the server copies from in turn.
#ifndef QUILVEX_PLATFORM_XSHM_PRESENTER_H
#define QUILVEX_PLATFORM_XSHM_PRESENTER_H

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <memory>

#include "FramePresenter.h"

namespace quilvex_platform {

class XShmPresenter : public FramePresenter
{
public:
	// The host's thread. True when Qt's display is a local X server that
	// maps memory that it is sent; from then on presenters can be made.
	static bool Connect();
	static void Disconnect();
	// Null when not connected or when the window's pixels are not B_RGB32's.
	static std::unique_ptr<XShmPresenter> Make(QWidget& window);

	~XShmPresenter() override;

	void Put(const FrameBuffer* frame, int32 block, int32 deviceWidth,
	         int32 deviceHeight) override;
	void Flush() override;
	// The server copies the frame as it takes the request. A visual of
	// depth 32 has an alpha channel, which a compositing manager blends.
	bool TakesBitmapsAsFrames() const override { return fDepth == 24; }

private:
	XShmPresenter(xcb_connection_t* connection, xcb_window_t window,
	              uint8 depth);

	// The frame as it is, from its own memory.
	void _PutFrame(const FrameBuffer& frame, int32 width, int32 height);
	// The frame's blocks over width x height device pixels.
	void _PutBlocks(const FrameBuffer& frame, int32 block, int32 width,
	                int32 height);
	// Memory of width x height words that the server has mapped and
	// copied everything from; null when the server cannot be sent any.
	uint32* _BlockMemory(int32 width, int32 height);
	void _ReleaseBlockMemory();
	// Rows of width words in the plain image requests, which have taken
	// the pixels when they return.
	void _PutRows(const uint32* pixels, int32 width, int32 height);
	// White where the frame's width by height leaves the window uncovered.
	void _FillRest(int32 width, int32 height, int32 windowWidth,
	               int32 windowHeight);

	xcb_connection_t* fConnection;
	xcb_window_t fWindow;
	uint8 fDepth;
	xcb_gcontext_t fGraphicsContext;
	// The blocks' memory, mapped here and by the server.
	uint32* fBlocks;
	size_t fBlocksLength;
	xcb_shm_seg_t fBlocksSegment;
	// The reply that tells that the server's last copy from the blocks'
	// memory is done.
	bool fBlocksReadPending;
	xcb_get_input_focus_cookie_t fBlocksRead;
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_XSHM_PRESENTER_H
