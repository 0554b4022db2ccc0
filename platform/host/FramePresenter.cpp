// The choice of presentation. On X the server copies each frame from
// memory shared with it; offscreen there is no screen to copy it to, and the
// frame, once the host has it, is what the window shows.
#include "FramePresenter.h"

#include <QGuiApplication>
#include <QString>
#include <QWidget>

#include "FrameBuffer.h"
#include "HostFrameMemory.h"
#include "XShmPresenter.h"

namespace quilvex_platform {

namespace {

class OffscreenPresenter : public FramePresenter
{
public:
	void Show(const FrameBuffer*, int32, int32) override {}
	void Flush() override {}
	bool IsOnScreen() const override { return false; }
};

bool IsOffscreen()
{
	return QGuiApplication::platformName() == QLatin1String("offscreen");
}

} // namespace

void ChooseFramePresentation()
{
	ShareFrameMemory(XShmPresenter::Connect());
}

void EndFramePresentation()
{
	XShmPresenter::Disconnect();
	ShareFrameMemory(false);
}

std::unique_ptr<FramePresenter> MakeFramePresenter(QWidget& window)
{
	if (IsOffscreen())
		return std::make_unique<OffscreenPresenter>();
	// A scaled display needs the frame scaled, which Qt does.
	if (window.devicePixelRatioF() != 1)
		return nullptr;
	return XShmPresenter::Make(window);
}

} // namespace quilvex_platform
