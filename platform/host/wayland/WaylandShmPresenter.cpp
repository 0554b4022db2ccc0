// The sub-surface runs apart from its parent (desynchronised), so that a
// frame is put on the display by its own commit, and takes no input, which goes
// to Qt's surface beneath it. It covers the window's content whole, so it
// declares all of it opaque: a compositor then draws nothing beneath it and
// blends nothing. Only the host's thread puts frames.
#include "WaylandShmPresenter.h"

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QMargins>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>
#include <viewporter-client-protocol.h>
#include <wayland-client.h>

#include "DisplayBlocks.h"
#include "FrameBuffer.h"
#include "FramePainting.h"
#include "WaylandBuffers.h"
#include "WaylandShmConnection.h"
#include "WaylandSurfaceScale.h"
#include "WindowWhite.h"

namespace quilvex_platform {

bool WaylandShmPresenter::Connect()
{
	return WaylandShmConnection::Open();
}

void WaylandShmPresenter::Disconnect()
{
	WaylandShmConnection::Close();
}

std::unique_ptr<WaylandShmPresenter> WaylandShmPresenter::Make(QWidget& window)
{
	WaylandShmConnection* connection = WaylandShmConnection::Get();
	if (connection == nullptr)
		return nullptr;
	return std::unique_ptr<WaylandShmPresenter>(
	    new WaylandShmPresenter(window, *connection));
}

WaylandShmPresenter::WaylandShmPresenter(QWidget& window,
                                         WaylandShmConnection& connection)
    : fWindow(window), fConnection(connection), fParent(nullptr),
      fSurface(nullptr), fSubsurface(nullptr), fViewport(nullptr),
      fOwnBuffers(WaylandBuffers::InOwnMemory(connection.Display(),
                                              connection.Shm(),
                                              &WaylandShmConnection::IsOpen)),
      fNoticedScale(0), fHasPut(false), fPutFrame(nullptr), fPutSequence(0),
      fPutBlock(0)
{
	// Connected after the connection's own dispatch, so that what it has
	// dispatched is seen here.
	fEventsDispatched = QObject::connect(QAbstractEventDispatcher::instance(),
	                                     &QAbstractEventDispatcher::awake,
	                                     [this] { _NoticeScale(); });
}

WaylandShmPresenter::~WaylandShmPresenter()
{
	QObject::disconnect(fEventsDispatched);
	_DestroySurface();
	fOwnBuffers.reset();
	wl_display_flush(fConnection.Display());
}

double WaylandShmPresenter::DisplayScale() const
{
	return fScale != nullptr ? fScale->Scale() : 0;
}

void WaylandShmPresenter::Put(const FrameBuffer* frame, int32 block,
                              int32 deviceWidth, int32 deviceHeight)
{
	if (!_Surface())
		return;
	fConnection.DispatchEvents();
	QSize deviceSize(deviceWidth, deviceHeight);
	// Put again as it is, as when Qt paints the window once more.
	if (fHasPut && frame == fPutFrame &&
	    (frame == nullptr || frame->sequence == fPutSequence) &&
	    block == fPutBlock && deviceSize == fDeviceSize &&
	    fWindow.size() == fLogicalSize)
		return;
	fHasPut = false;
	WaylandBuffer* buffer = _BufferFor(frame, block, deviceWidth, deviceHeight);
	if (buffer == nullptr) {
		// Qt's white painting beneath is seen instead.
		_Attach(nullptr);
		return;
	}
	_Fit(deviceSize);
	_Attach(buffer);
	fHasPut = true;
	fPutFrame = frame;
	fPutSequence = frame != nullptr ? frame->sequence : 0;
	fPutBlock = block;
}

void WaylandShmPresenter::Flush()
{
	wl_display_flush(fConnection.Display());
}

WaylandBuffer* WaylandShmPresenter::_BufferFor(const FrameBuffer* frame,
                                               int32 block, int32 deviceWidth,
                                               int32 deviceHeight)
{
	if (deviceWidth <= 0 || deviceHeight <= 0 || block <= 0)
		return nullptr;
	bool asItIs = frame != nullptr && frame->pixels != nullptr && block == 1 &&
	              frame->width == deviceWidth && frame->height == deviceHeight;
	if (asItIs) {
		if (WaylandBuffers* frameBuffers = fConnection.BuffersOf(*frame))
			return frameBuffers->Take(deviceWidth, deviceHeight);
	}
	WaylandBuffer* buffer = fOwnBuffers->Take(deviceWidth, deviceHeight);
	if (buffer == nullptr)
		return nullptr;
	if (frame != nullptr)
		WriteDeviceBlocks(*frame, block, buffer->Pixels(), deviceWidth,
		                  deviceHeight, deviceWidth);
	FillBeyondBlocks(frame, block, buffer->Pixels(), deviceWidth, deviceHeight,
	                 deviceWidth, FrameWord(kWindowWhite));
	return buffer;
}

bool WaylandShmPresenter::_Surface()
{
	QWindow* window = fWindow.windowHandle();
	QPlatformNativeInterface* native =
	    QGuiApplication::platformNativeInterface();
	if (window == nullptr || native == nullptr)
		return false;
	auto* parent = static_cast<wl_surface*>(
	    native->nativeResourceForWindow("surface", window));
	if (parent == nullptr)
		return false;
	if (parent != fParent) {
		_DestroySurface();
		fSurface = wl_compositor_create_surface(fConnection.Compositor());
		fSubsurface = wl_subcompositor_get_subsurface(
		    fConnection.Subcompositor(), fSurface, parent);
		wl_subsurface_set_desync(fSubsurface);
		wl_region* nowhere =
		    wl_compositor_create_region(fConnection.Compositor());
		wl_surface_set_input_region(fSurface, nowhere);
		wl_region_destroy(nowhere);
		if (fConnection.Viewporter() != nullptr)
			fViewport =
			    wp_viewporter_get_viewport(fConnection.Viewporter(), fSurface);
		fScale = std::make_unique<WaylandSurfaceScale>(fConnection, fSurface);
		fParent = parent;
		fPosition = QPoint(-1, -1);
		fLogicalSize = QSize();
		fDeviceSize = QSize();
	}
	// The content starts inside the decorations that Qt draws on its
	// surface; a new position takes effect with the parent's next commit.
	QMargins margins = window->frameMargins();
	QPoint position(margins.left(), margins.top());
	if (position != fPosition) {
		fPosition = position;
		wl_subsurface_set_position(fSubsurface, position.x(), position.y());
		if (window->isExposed())
			wl_surface_commit(fParent);
	}
	return true;
}

void WaylandShmPresenter::_DestroySurface()
{
	if (fSurface == nullptr)
		return;
	fScale.reset();
	if (fViewport != nullptr)
		wp_viewport_destroy(fViewport);
	// The compositor releases what was attached to the surface.
	wl_subsurface_destroy(fSubsurface);
	wl_surface_destroy(fSurface);
	fViewport = nullptr;
	fSubsurface = nullptr;
	fSurface = nullptr;
	fParent = nullptr;
	fHasPut = false;
}

void WaylandShmPresenter::_Fit(QSize deviceSize)
{
	QSize logicalSize = fWindow.size();
	if (logicalSize == fLogicalSize && deviceSize == fDeviceSize)
		return;
	fLogicalSize = logicalSize;
	fDeviceSize = deviceSize;
	if (fViewport != nullptr) {
		wp_viewport_set_destination(fViewport, logicalSize.width(),
		                            logicalSize.height());
	} else {
		// Without viewports only a whole number of device pixels per
		// logical pixel maps the buffer exactly.
		int32 scale = logicalSize.width() > 0
		                  ? deviceSize.width() / logicalSize.width()
		                  : 1;
		bool whole = scale >= 1 && logicalSize * scale == deviceSize;
		wl_surface_set_buffer_scale(fSurface, whole ? scale : 1);
	}
	wl_region* all = wl_compositor_create_region(fConnection.Compositor());
	wl_region_add(all, 0, 0, logicalSize.width(), logicalSize.height());
	wl_surface_set_opaque_region(fSurface, all);
	wl_region_destroy(all);
}

void WaylandShmPresenter::_Attach(WaylandBuffer* buffer)
{
	if (fSurface == nullptr)
		return;
	if (buffer != nullptr) {
		buffer->AttachTo(fSurface);
		// A compositor repaints only what a commit damages, and may keep
		// the buffer before until it has. The damage is in the surface's
		// logical pixels, and covers the whole of it.
		wl_surface_damage(fSurface, 0, 0, fLogicalSize.width(),
		                  fLogicalSize.height());
	} else {
		wl_surface_attach(fSurface, nullptr, 0, 0);
	}
	wl_surface_commit(fSurface);
}

void WaylandShmPresenter::_NoticeScale()
{
	double scale = DisplayScale();
	if (scale == fNoticedScale)
		return;
	fNoticedScale = scale;
	if (displayScaleChanged)
		displayScaleChanged();
}

} // namespace quilvex_platform
