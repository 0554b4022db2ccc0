// The host's side of a window's life: each call is posted to the host's
// thread, where the native window lives.
#include <memory>

#include "Host.h"
#include "QtHost.h"
#include "QtWindow.h"
#include "ScreenDump.h"
#include "WindowCore.h"

namespace quilvex_platform {

void HostCreateWindow(std::shared_ptr<WindowCore> core, BRect frame)
{
	QtHost::Post([core, frame] {
		QtHost::Instance()->AddWindow(core->id, new QtWindow(core, frame));
	});
}

void HostShowWindow(int64 id)
{
	QtHost::Post([id] {
		QtWindow* window = QtHost::Instance()->Window(id);
		if (window == nullptr)
			return;
		window->show();
		window->activateWindow();
	});
}

void HostHideWindow(int64 id)
{
	QtHost::Post([id] {
		if (QtWindow* window = QtHost::Instance()->Window(id))
			window->hide();
	});
}

void HostDestroyWindow(int64 id)
{
	QtHost::Post([id] { QtHost::Instance()->DestroyWindow(id); });
}

void HostWriteScreenDump(int64 id)
{
	QtHost::Post([id] {
		if (QtWindow* window = QtHost::Instance()->Window(id))
			WriteScreenDump(*window);
	});
}

void HostFramePresented(int64 id)
{
	QtHost::Post([id] {
		if (QtWindow* window = QtHost::Instance()->Window(id))
			window->TakeNotice();
	});
}

} // namespace quilvex_platform
