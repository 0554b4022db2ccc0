// The sub-surface runs apart from its parent (desynchronised), so that a
// frame is shown by its own commit, and takes no input, which goes to Qt's
// surface beneath it. Its buffers keep a scale of 1: presenters are made
// only for windows that are not scaled. Only the host's thread shows
// frames.
#include "WaylandShmPresenter.h"

#include <QGuiApplication>
#include <QMargins>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

#include <algorithm>

#include "FrameBuffer.h"
#include "WaylandFrameAttachment.h"
#include "WaylandShmBuffer.h"
#include "WaylandShmConnection.h"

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
      fSurface(nullptr), fSubsurface(nullptr), fShownFrame(nullptr),
      fShownSequence(0), fShownWidth(0), fShownHeight(0)
{
}

WaylandShmPresenter::~WaylandShmPresenter()
{
	_DestroySurface();
	wl_display_flush(fConnection.Display());
}

void WaylandShmPresenter::Show(const FrameBuffer* frame, int32 /*block*/,
                               int32 windowWidth, int32 windowHeight)
{
	bool hasPixels = frame != nullptr && frame->pixels != nullptr;
	int32 width = hasPixels ? std::min(frame->width, windowWidth) : 0;
	int32 height = hasPixels ? std::min(frame->height, windowHeight) : 0;
	if (!_Surface())
		return;
	// Shown again as it is, as when Qt paints the window once more.
	if (hasPixels && frame == fShownFrame &&
	    frame->sequence == fShownSequence && width == fShownWidth &&
	    height == fShownHeight)
		return;
	fShownFrame = nullptr;
	WaylandFrameAttachment* attachment = hasPixels && width > 0 && height > 0
	                                         ? fConnection.AttachmentOf(*frame)
	                                         : nullptr;
	if (attachment == nullptr) {
		// Qt's white painting beneath shows instead, as it does where the
		// frame's memory could not be shared.
		_Attach(nullptr);
		return;
	}
	_Attach(attachment->BufferOf(width, height));
	fShownFrame = frame;
	fShownSequence = frame->sequence;
	fShownWidth = width;
	fShownHeight = height;
}

void WaylandShmPresenter::Flush()
{
	wl_display_flush(fConnection.Display());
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
		fParent = parent;
		fPosition = QPoint(-1, -1);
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
	// The compositor releases what the surface showed.
	wl_subsurface_destroy(fSubsurface);
	wl_surface_destroy(fSurface);
	fSubsurface = nullptr;
	fSurface = nullptr;
	fParent = nullptr;
	fShownFrame = nullptr;
}

void WaylandShmPresenter::_Attach(WaylandShmBuffer* buffer)
{
	if (fSurface == nullptr)
		return;
	wl_surface_attach(fSurface, buffer != nullptr ? buffer->Buffer() : nullptr,
	                  0, 0);
	if (buffer != nullptr) {
		// A compositor repaints only what a commit damages, and may keep
		// the buffer before until it has.
		wl_surface_damage(fSurface, 0, 0, buffer->Width(), buffer->Height());
		buffer->Hold();
	}
	wl_surface_commit(fSurface);
}

} // namespace quilvex_platform
