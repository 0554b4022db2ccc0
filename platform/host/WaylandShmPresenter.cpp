// The sub-surface runs apart from its parent (desynchronised), so that a
// frame is shown by its own commit, and takes no input, which goes to Qt's
// surface beneath it. Its buffers keep a scale of 1: presenters are made
// only for windows that are not scaled. The host's thread shows frames and
// the copier's puts each frame's copy in its place, both under the
// surface's lock.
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
      fSurface(nullptr), fSubsurface(nullptr), fAttached(nullptr),
      fShownFrame(nullptr), fShownSequence(0), fShownBuffer(nullptr),
      fShownCopyBuffer(nullptr)
{
}

WaylandShmPresenter::~WaylandShmPresenter()
{
	fCopier.Wait();
	std::lock_guard<std::mutex> guard(fSurfaceMutex);
	_DestroySurface();
	wl_display_flush(fConnection.Display());
}

void WaylandShmPresenter::Show(const FrameBuffer* frame, int32 windowWidth,
                               int32 windowHeight)
{
	bool hasPixels = frame != nullptr && frame->pixels != nullptr;
	int32 width = hasPixels ? std::min(frame->width, windowWidth) : 0;
	int32 height = hasPixels ? std::min(frame->height, windowHeight) : 0;
	// The copy made for the frame shown before may still be under way.
	fCopier.Wait();
	std::unique_lock<std::mutex> lock(fSurfaceMutex);
	if (!_Surface())
		return;
	// Shown again as it is, as when Qt paints the window once more: the
	// frame, or its copy in its place.
	if (hasPixels && frame == fShownFrame &&
	    frame->sequence == fShownSequence && fAttached != nullptr &&
	    (fAttached == fShownBuffer || fAttached == fShownCopyBuffer) &&
	    fAttached->Width() == width && fAttached->Height() == height)
		return;
	fShownFrame = nullptr;
	fShownBuffer = nullptr;
	fShownCopyBuffer = nullptr;
	if (width <= 0 || height <= 0) {
		// Qt's white painting beneath shows instead.
		_Attach(nullptr, true);
		return;
	}

	Copy* copy = _FreeCopy(width, height);
	WaylandShmBuffer* copyBuffer =
	    copy != nullptr ? copy->attachment->BufferOf(width, height) : nullptr;
	WaylandFrameAttachment* attachment = fConnection.AttachmentOf(*frame);
	if (attachment == nullptr || copy == nullptr) {
		// A frame whose memory could not be shared is shown by its copy.
		// Without a copy, which the window could draw over while it is
		// shown, nothing shows over Qt's painting.
		if (copy != nullptr) {
			lock.unlock();
			fCopier.Start(*frame, *copy->frame, [] {});
			fCopier.Wait();
			lock.lock();
		}
		_Attach(copyBuffer, true);
		return;
	}
	WaylandShmBuffer* buffer = attachment->BufferOf(width, height);
	_Attach(buffer, true);
	fShownFrame = frame;
	fShownSequence = frame->sequence;
	fShownBuffer = buffer;
	fShownCopyBuffer = copyBuffer;
	attachment->CopyStarted();
	lock.unlock();
	// The copy takes the frame's place as soon as it is made, so that the
	// compositor lets go of the frame before the window draws into it
	// again. It shows the same pixels: nothing is damaged.
	fCopier.Start(*frame, *copy->frame, [this, buffer, copyBuffer, attachment] {
		{
			std::lock_guard<std::mutex> guard(fSurfaceMutex);
			if (fAttached == buffer) {
				_Attach(copyBuffer, false);
				wl_display_flush(fConnection.Display());
			}
		}
		attachment->CopyEnded();
	});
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
	fAttached = nullptr;
}

void WaylandShmPresenter::_Attach(WaylandShmBuffer* buffer, bool damaged)
{
	if (fSurface == nullptr)
		return;
	wl_surface_attach(fSurface, buffer != nullptr ? buffer->Buffer() : nullptr,
	                  0, 0);
	if (buffer != nullptr) {
		if (damaged)
			wl_surface_damage(fSurface, 0, 0, buffer->Width(),
			                  buffer->Height());
		buffer->Hold();
	}
	wl_surface_commit(fSurface);
	fAttached = buffer;
}

WaylandShmPresenter::Copy* WaylandShmPresenter::_FreeCopy(int32 width,
                                                          int32 height)
{
	for (const std::unique_ptr<Copy>& copy : fCopies)
		copy->attachment->DispatchPending();
	// Copies of another size come from resizes.
	std::erase_if(fCopies, [&](const std::unique_ptr<Copy>& copy) {
		return (copy->frame->width != width || copy->frame->height != height) &&
		       !copy->attachment->IsHeld();
	});
	for (const std::unique_ptr<Copy>& copy : fCopies) {
		if (copy->frame->width == width && copy->frame->height == height &&
		    !copy->attachment->IsHeld())
			return copy.get();
	}
	auto copy = std::make_unique<Copy>();
	copy->frame = std::make_unique<FrameBuffer>(width, height);
	copy->attachment = fConnection.AttachmentOf(*copy->frame);
	if (copy->attachment == nullptr)
		return nullptr;
	fCopies.push_back(std::move(copy));
	return fCopies.back().get();
}

} // namespace quilvex_platform
