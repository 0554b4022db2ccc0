// Frames shown on a Wayland compositor through shared memory: each frame's
// memory is a pool that the compositor maps once and reads where it is, on
// a sub-surface over the native window's content, so that Qt's own
// painting of the window, beneath it, is left alone. The compositor keeps
// a shown frame until it lets go of it, which it may do late or, for the
// frame shown last, never: the window meanwhile draws into another frame.
#ifndef QUILVEX_PLATFORM_WAYLAND_SHM_PRESENTER_H
#define QUILVEX_PLATFORM_WAYLAND_SHM_PRESENTER_H

#include <QPoint>

#include <memory>

#include "FramePresenter.h"

struct wl_subsurface;
struct wl_surface;

namespace quilvex_platform {

class WaylandFrameAttachment;
class WaylandShmBuffer;
class WaylandShmConnection;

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

	void Show(const FrameBuffer* frame, int32 block, int32 windowWidth,
	          int32 windowHeight) override;
	void Flush() override;
	bool ShowsOverQtPainting() const override { return true; }
	// The buffers' format has no alpha channel.
	bool IgnoresFourthByte() const override { return true; }

private:
	WaylandShmPresenter(QWidget& window, WaylandShmConnection& connection);

	// The sub-surface over the window's current surface, made anew when Qt
	// has made a new surface for the window; false while it has none.
	bool _Surface();
	void _DestroySurface();
	// Shows the buffer, every pixel of it new, or nothing.
	void _Attach(WaylandShmBuffer* buffer);

	QWidget& fWindow;
	WaylandShmConnection& fConnection;
	// Qt's surface of the window, and the sub-surface over its content.
	wl_surface* fParent;
	wl_surface* fSurface;
	wl_subsurface* fSubsurface;
	QPoint fPosition;
	// The frame that the sub-surface shows, by its memory, its number and
	// its size; null when it shows nothing.
	const FrameBuffer* fShownFrame;
	int64 fShownSequence;
	int32 fShownWidth;
	int32 fShownHeight;
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_WAYLAND_SHM_PRESENTER_H
