// Frames shown on an X server through its shared-memory extension: the
// server maps each frame's memory once and copies the frame from there into
// the window, so the client copies nothing.
#ifndef QUILVEX_PLATFORM_XSHM_PRESENTER_H
#define QUILVEX_PLATFORM_XSHM_PRESENTER_H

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

	// Made only for windows that are not scaled, whose blocks are single
	// pixels.
	void Show(const FrameBuffer* frame, int32 block, int32 windowWidth,
	          int32 windowHeight) override;
	void Flush() override;
	// A visual of depth 32 has an alpha channel, which a compositing
	// manager blends.
	bool IgnoresFourthByte() const override { return fDepth == 24; }

private:
	XShmPresenter(xcb_connection_t* connection, xcb_window_t window,
	              uint8 depth);

	void _PutRows(const FrameBuffer& frame, int32 height);
	// White where the frame's width by height leaves the window uncovered.
	void _FillRest(int32 width, int32 height, int32 windowWidth,
	               int32 windowHeight);

	xcb_connection_t* fConnection;
	xcb_window_t fWindow;
	uint8 fDepth;
	xcb_gcontext_t fWhite;
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_XSHM_PRESENTER_H
