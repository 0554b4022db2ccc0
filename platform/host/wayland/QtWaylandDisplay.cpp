/*
 * Looks up Qt's own compositor connection by name through its native interface.
 */
#include "QtWaylandDisplay.h"

#include <QGuiApplication>
#include <QString>
#include <qpa/qplatformnativeinterface.h>

namespace quilvex_platform {

wl_display* QtWaylandDisplay()
{
	if (QGuiApplication::platformName() != QLatin1String("wayland"))
		return nullptr;
	QPlatformNativeInterface* native =
	    QGuiApplication::platformNativeInterface();
	if (native == nullptr)
		return nullptr;
	// The lookup returns an untyped pointer, so name and cast must agree.
	return static_cast<wl_display*>(
	    native->nativeResourceForIntegration("wl_display"));
}

} // namespace quilvex_platform
