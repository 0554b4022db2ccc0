// Frames shown on a Wayland compositor through shared memory: each frame's
// memory is a pool that the compositor maps once and reads where it is, on
// a sub-surface over the native window's content, so that Qt's own
// painting of the window, beneath it, is left alone. The compositor holds
// a shown frame until it is given another buffer, so a copy of the frame,
// made in another thread once the frame is shown, takes its place, and
// the window can take its frame back to draw the next one.
#ifndef QUILVEX_PLATFORM_WAYLAND_SHM_PRESENTER_H
#define QUILVEX_PLATFORM_WAYLAND_SHM_PRESENTER_H

#include <QPoint>

#include <memory>
#include <mutex>
#include <vector>

#include "FrameCopier.h"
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

	void Show(const FrameBuffer* frame, int32 windowWidth,
	          int32 windowHeight) override;
	void Flush() override;
	bool ShowsOverQtPainting() const override { return true; }

private:
	struct Copy
	{
		std::unique_ptr<FrameBuffer> frame;
		WaylandFrameAttachment* attachment;
	};

	WaylandShmPresenter(QWidget& window, WaylandShmConnection& connection);

	// The sub-surface over the window's current surface, made anew when Qt
	// has made a new surface for the window; false while it has none.
	bool _Surface();
	void _DestroySurface();
	// Shows the buffer, or nothing; what is not damaged shows the same
	// pixels as before.
	void _Attach(WaylandShmBuffer* buffer, bool damaged);
	// A copy of width by height pixels that the compositor does not hold;
	// null when its memory cannot be had.
	Copy* _FreeCopy(int32 width, int32 height);

	QWidget& fWindow;
	WaylandShmConnection& fConnection;
	// Held for the sub-surface and what it shows.
	std::mutex fSurfaceMutex;
	// Qt's surface of the window, and the sub-surface over its content.
	wl_surface* fParent;
	wl_surface* fSurface;
	wl_subsurface* fSubsurface;
	QPoint fPosition;
	// What the sub-surface shows; null when nothing.
	WaylandShmBuffer* fAttached;
	// The frame shown last, by its memory and its number, and the buffers
	// that show it: its own, and its copy's in its place.
	const FrameBuffer* fShownFrame;
	int64 fShownSequence;
	WaylandShmBuffer* fShownBuffer;
	WaylandShmBuffer* fShownCopyBuffer;
	std::vector<std::unique_ptr<Copy>> fCopies;
	// Last, so that its thread ends before the copies go.
	FrameCopier fCopier;
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_WAYLAND_SHM_PRESENTER_H
