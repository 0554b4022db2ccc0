// The choice of presentation. On X the server copies each frame from
// memory shared with it, and a Wayland compositor reads it from there;
// where no display shows anything, nothing is presented.
#include "FramePresenter.h"

#include <QWidget>

#include "FrameBuffer.h"
#include "Host.h"
#include "HostFrameMemory.h"
#include "OffscreenPresenter.h"
#include "WaylandShmPresenter.h"
#include "XShmPresenter.h"

namespace quilvex_platform {

void ChooseFramePresentation()
{
	bool onX = XShmPresenter::Connect();
	bool onWayland = !onX && WaylandShmPresenter::Connect();
	ShareFrameMemory(onX || onWayland);
}

void EndFramePresentation()
{
	XShmPresenter::Disconnect();
	WaylandShmPresenter::Disconnect();
	ShareFrameMemory(false);
}

std::unique_ptr<FramePresenter> MakeFramePresenter(QWidget& window)
{
	if (OffscreenPresenter::Applies())
		return std::make_unique<OffscreenPresenter>();
	std::unique_ptr<FramePresenter> presenter = XShmPresenter::Make(window);
	if (presenter != nullptr)
		return presenter;
	return WaylandShmPresenter::Make(window);
}

} // namespace quilvex_platform
