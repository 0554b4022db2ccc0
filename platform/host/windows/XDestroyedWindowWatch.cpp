// The watch reads the events that Qt's xcb plugin receives before Qt does.
// Qt selects the structure events of its top-level windows, so the server
// reports each one's destruction to it, whoever destroyed it. The window's
// own destruction by Qt (a window that ends, a native window made anew)
// comes once Qt has let go of that id, and so matches no window.
#include "XDestroyedWindowWatch.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>
#include <xcb/xcb.h>

#include "QtHost.h"
#include "QtWindow.h"

namespace quilvex_platform {

namespace {

class DestroyedWindowFilter : public QAbstractNativeEventFilter
{
public:
	bool nativeEventFilter(const QByteArray& eventType, void* message,
	                       qintptr*) override
	{
		if (eventType != "xcb_generic_event_t")
			return false;
		auto* event = static_cast<xcb_generic_event_t*>(message);
		if ((event->response_type & ~0x80) != XCB_DESTROY_NOTIFY)
			return false;
		auto* destroyed = reinterpret_cast<xcb_destroy_notify_event_t*>(event);
		// A window's own structure event, not one of its children's.
		if (destroyed->event != destroyed->window)
			return false;
		QtHost* host = QtHost::Instance();
		if (host == nullptr)
			return false;
		for (QtWindow* window : host->Windows()) {
			if (window->internalWinId() == destroyed->window)
				window->NativeWindowDestroyed();
		}
		return false;
	}
};

std::unique_ptr<DestroyedWindowFilter> sFilter;

} // namespace

void WatchForDestroyedWindows()
{
	if (QGuiApplication::platformName() != QLatin1String("xcb") ||
	    sFilter != nullptr)
		return;
	sFilter = std::make_unique<DestroyedWindowFilter>();
	QCoreApplication::instance()->installNativeEventFilter(sFilter.get());
}

void StopWatchingForDestroyedWindows()
{
	if (sFilter == nullptr)
		return;
	if (QCoreApplication* application = QCoreApplication::instance())
		application->removeNativeEventFilter(sFilter.get());
	sFilter.reset();
}

} // namespace quilvex_platform
