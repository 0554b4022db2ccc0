// Frames put on a Wayland compositor through shared memory, on an opaque
// sub-surface over the native window's content, so that Qt's own painting
// of the window, beneath it, is left alone. The sub-surface's buffers are
// of the window's device size, mapped onto its logical size by a viewport
// (or a buffer scale where the compositor has no viewports): a frame of
// that size, at one device pixel per frame pixel, is put from its own
// memory, which the compositor maps once and reads where it is; any other
// is written into a buffer of the presenter's own, each pixel a square
// block of device pixels. The compositor keeps an attached buffer until it
// releases it, which it may do late or, for the one attached last, never:
// the window meanwhile draws into another frame.
#ifndef QUILVEX_PLATFORM_WAYLAND_SHM_PRESENTER_H
#define QUILVEX_PLATFORM_WAYLAND_SHM_PRESENTER_H

#include <QMetaObject>
#include <QPoint>
#include <QSize>

#include <memory>

#include "FramePresenter.h"

struct wl_subsurface;
struct wl_surface;
struct wp_viewport;

namespace quilvex_platform {

class WaylandBuffer;
class WaylandBuffers;
class WaylandShmConnection;
class WaylandSurfaceScale;

class WaylandShmPresenter : public FramePresenter
{
public:
	// The host's thread. True when Qt's display is a Wayland compositor
	// that maps shared memory; from then on presenters can be made.
	static bool Connect();
	static void Disconnect();
	// Null when not connected.
	static std::unique_ptr<WaylandShmPresenter> Make(QWidget& window);

	~WaylandShmPresenter() override;

	// The sub-surface's scale, as the compositor tells it.
	double DisplayScale() const override;
	void Put(const FrameBuffer* frame, int32 block, int32 deviceWidth,
	         int32 deviceHeight) override;
	void Flush() override;
	bool PutsOverQtPainting() const override { return true; }

private:
	WaylandShmPresenter(QWidget& window, WaylandShmConnection& connection);

	// The sub-surface over the window's current surface, made anew when Qt
	// has made a new surface for the window; false while it has none.
	bool _Surface();
	void _DestroySurface();
	// The buffer that puts the frame on the display, or null when none can
	// be had.
	WaylandBuffer* _BufferFor(const FrameBuffer* frame, int32 block,
	                          int32 deviceWidth, int32 deviceHeight);
	// Maps the buffers of device size onto the window's logical size, and
	// declares all of it opaque.
	void _Fit(QSize deviceSize);
	// Attaches the buffer, every pixel of it new, or nothing, and commits.
	void _Attach(WaylandBuffer* buffer);
	// Tells the window when the compositor has told a new scale.
	void _NoticeScale();

	QWidget& fWindow;
	WaylandShmConnection& fConnection;
	// Qt's surface of the window, and the sub-surface over its content,
	// with its viewport (null where the compositor has none) and scale.
	wl_surface* fParent;
	wl_surface* fSurface;
	wl_subsurface* fSubsurface;
	wp_viewport* fViewport;
	std::unique_ptr<WaylandSurfaceScale> fScale;
	// Buffers of device pixels, for frames that cannot be put from their
	// own memory: those put in blocks of device pixels, those smaller than
	// the window, and those in memory that the compositor cannot map.
	std::unique_ptr<WaylandBuffers> fOwnBuffers;
	QPoint fPosition;
	QSize fLogicalSize;
	QSize fDeviceSize;
	double fNoticedScale;
	QMetaObject::Connection fEventsDispatched;
	// Whether the sub-surface has a frame put on it, or white for a null
	// one, and which, by its memory, its number and its blocks.
	bool fHasPut;
	const FrameBuffer* fPutFrame;
	int64 fPutSequence;
	int32 fPutBlock;
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_WAYLAND_SHM_PRESENTER_H
