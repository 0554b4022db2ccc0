// The host's life in the application's thread, and the queue of calls that
// other threads post to it. The queue has its own mutex, so that everything
// that a call carries passes between the threads under a lock that the
// sanitizers see.
#include "QtHost.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QSettings>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>
#include <wayland-client.h>
#include <xcb/xcb.h>

#include "AddressSpace.h"
#include "AlertRequest.h"
#include "FramePresenter.h"
#include "Host.h"
#include "MemoryExhaustion.h"
#include "ProgramEnd.h"
#include "QtApplicationStart.h"
#include "QtOpenDialog.h"
#include "QtWaylandDisplay.h"
#include "QtWindow.h"
#include "WaylandConnectionSettling.h"
#include "XDestroyedWindowWatch.h"

namespace quilvex_platform {

namespace {

const QEvent::Type kPostedCallsEvent =
    static_cast<QEvent::Type>(QEvent::User + 1);

struct PostedCalls
{
	std::mutex mutex;
	QtHost* host = nullptr;
	std::thread::id thread;
	std::deque<std::function<void()>> calls;
	bool wakePosted = false;
};

PostedCalls& ThePostedCalls()
{
	static PostedCalls* calls = new PostedCalls;
	return *calls;
}

const char kNoSettingsFolder[] = "/dev/null/settings";

QApplication* sApplication = nullptr;
std::atomic<bool> sApplicationWakePending{false};

} // namespace

QtHost* QtHost::Instance()
{
	PostedCalls& posted = ThePostedCalls();
	std::lock_guard<std::mutex> guard(posted.mutex);
	return posted.host;
}

void QtHost::Post(std::function<void()> call)
{
	PostedCalls& posted = ThePostedCalls();
	std::lock_guard<std::mutex> guard(posted.mutex);
	if (posted.host == nullptr)
		return;
	posted.calls.push_back(std::move(call));
	if (!posted.wakePosted) {
		posted.wakePosted = true;
		QCoreApplication::postEvent(posted.host, new QEvent(kPostedCallsEvent));
	}
}

QtHost::QtHost()
{
	connect(qApp, &QGuiApplication::focusWindowChanged, this,
	        [this](QWindow* focused) {
		        for (const auto& entry : fWindows) {
			        if (entry.second->windowHandle() == focused)
				        fKeyboardWindow = focused;
		        }
	        });
}

QtHost::~QtHost()
{
	for (QtOpenDialog* dialog : Dialogs())
		delete dialog;
	for (const ShownAlert& alert : fAlerts)
		delete alert.box.data();
	for (const auto& entry : fWindows)
		delete entry.second;
}

bool QtHost::event(QEvent* event)
{
	// The wake event was made under the calls' mutex in another thread and
	// reached here through Qt's queue, whose locks the thread sanitizer
	// cannot see; taking the mutex first shows it the hand-over.
	{
		std::lock_guard<std::mutex> guard(ThePostedCalls().mutex);
	}
	if (event->type() == kPostedCallsEvent) {
		_RunPostedCalls();
		return true;
	}
	return QObject::event(event);
}

void QtHost::_RunPostedCalls()
{
	std::deque<std::function<void()>> calls;
	{
		PostedCalls& posted = ThePostedCalls();
		std::lock_guard<std::mutex> guard(posted.mutex);
		calls.swap(posted.calls);
		posted.wakePosted = false;
	}
	for (std::function<void()>& call : calls)
		call();
}

QtWindow* QtHost::Window(int64 id) const
{
	auto found = fWindows.find(id);
	return found != fWindows.end() ? found->second : nullptr;
}

std::vector<QtWindow*> QtHost::Windows() const
{
	std::vector<QtWindow*> windows;
	for (const auto& entry : fWindows)
		windows.push_back(entry.second);
	return windows;
}

void QtHost::AddWindow(int64 id, QtWindow* window)
{
	fWindows[id] = window;
}

void QtHost::DestroyWindow(int64 id)
{
	auto found = fWindows.find(id);
	if (found == fWindows.end())
		return;
	delete found->second;
	fWindows.erase(found);
}

void QtHost::AddAlert(ShownAlert alert)
{
	fAlerts.push_back(std::move(alert));
}

void QtHost::RemoveAlert(QMessageBox* box)
{
	std::erase_if(fAlerts,
	              [&](const ShownAlert& alert) { return alert.box == box; });
}

void QtHost::ReturnKeyboard()
{
	for (const ShownAlert& alert : fAlerts) {
		if (alert.box != nullptr && alert.box->isVisible())
			return;
	}
	for (const auto& entry : fDialogs) {
		if (entry.second->isVisible())
			return;
	}
	QWidget* window = _KeyboardWidget();
	if (window != nullptr && window->isVisible())
		window->activateWindow();
}

void QtHost::KeepAboveOwner(QWidget* shown) const
{
	QWidget* owner = _KeyboardWidget();
	if (owner == nullptr || owner->windowHandle() == nullptr)
		return;
	shown->winId();
	shown->windowHandle()->setTransientParent(owner->windowHandle());
}

QWidget* QtHost::_KeyboardWidget() const
{
	QWidget* window = nullptr;
	for (const auto& entry : fWindows) {
		if (window == nullptr ||
		    entry.second->windowHandle() == fKeyboardWindow)
			window = entry.second;
	}
	return window;
}

QtOpenDialog* QtHost::Dialog(const std::shared_ptr<FilePanelCore>& panel)
{
	QtOpenDialog*& dialog = fDialogs[panel.get()];
	if (dialog == nullptr)
		dialog = new QtOpenDialog(panel);
	return dialog;
}

QtOpenDialog* QtHost::ExistingDialog(const FilePanelCore* panel) const
{
	auto found = fDialogs.find(panel);
	return found != fDialogs.end() ? found->second : nullptr;
}

void QtHost::DestroyDialog(const FilePanelCore* panel)
{
	auto found = fDialogs.find(panel);
	if (found == fDialogs.end())
		return;
	QtOpenDialog* dialog = found->second;
	fDialogs.erase(found);
	dialog->Close();
	dialog->deleteLater();
}

std::vector<QtOpenDialog*> QtHost::Dialogs() const
{
	std::vector<QtOpenDialog*> dialogs;
	for (const auto& entry : fDialogs)
		dialogs.push_back(entry.second);
	return dialogs;
}

namespace {

// The socket of the display's connection, or -1 where there is none (the
// offscreen platform).
int DisplayConnection()
{
	auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
	if (x11 != nullptr && x11->connection() != nullptr)
		return xcb_get_file_descriptor(x11->connection());
	if (wl_display* wayland = QtWaylandDisplay())
		return wl_display_get_fd(wayland);
	return -1;
}

} // namespace

namespace {

void EndProgramForWindowThatDoesNotAnswer()
{
	EndProgramNow(0);
}

std::atomic<void (*)()> sEndForWindowThatDoesNotAnswer{
    EndProgramForWindowThatDoesNotAnswer};

} // namespace

void EndForWindowThatDoesNotAnswer()
{
	sEndForWindowThatDoesNotAnswer.load()();
}

void SetEndForWindowThatDoesNotAnswer(void (*end)())
{
	sEndForWindowThatDoesNotAnswer.store(end);
}

void PrepareProcess()
{
	EndWhenMemoryRunsOut();
}

void StartHost()
{
	LimitAddressSpace();
	EndWhenAddressSpaceTooSmall();
	EndOnTermination();
	sApplication = StartQtApplication();
	NoteDisplayConnection(DisplayConnection());
	sApplication->setQuitOnLastWindowClosed(false);
	// The viewer keeps no settings between runs and writes no file, but
	// Qt's file dialog keeps its history in the user's Qt settings. They are
	// pointed into a folder that cannot exist, so that nothing is read from
	// there and nothing is written.
	for (QSettings::Scope scope :
	     {QSettings::UserScope, QSettings::SystemScope})
		QSettings::setPath(QSettings::NativeFormat, scope, kNoSettingsFolder);
	ChooseFramePresentation();
	WatchForDestroyedWindows();
	QtHost* host = new QtHost;
	// A wake that an earlier host dropped unrun must not hold this one up.
	sApplicationWakePending = false;
	PostedCalls& posted = ThePostedCalls();
	std::lock_guard<std::mutex> guard(posted.mutex);
	posted.host = host;
	posted.thread = std::this_thread::get_id();
}

void RunHost()
{
	sApplication->exec();
}

void QuitHost()
{
	if (IsHostThread())
		QCoreApplication::exit(0);
	else
		QtHost::Post([] { QCoreApplication::exit(0); });
}

void StopHost()
{
	// What the windows asked for on their way out, such as destroying their
	// native windows, is still done; then the file panels' dialogs close.
	QCoreApplication::sendPostedEvents();
	QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
	QtHost* host;
	{
		PostedCalls& posted = ThePostedCalls();
		std::lock_guard<std::mutex> guard(posted.mutex);
		host = posted.host;
		posted.host = nullptr;
		posted.calls.clear();
		posted.wakePosted = false;
	}
	delete host;
	NoteDisplayConnection(-1);
	StopWatchingForDestroyedWindows();
	EndFramePresentation();
	SettleWaylandConnection();
	delete sApplication;
	sApplication = nullptr;
}

bool IsHostRunning()
{
	PostedCalls& posted = ThePostedCalls();
	std::lock_guard<std::mutex> guard(posted.mutex);
	return posted.host != nullptr;
}

bool IsHostThread()
{
	PostedCalls& posted = ThePostedCalls();
	std::lock_guard<std::mutex> guard(posted.mutex);
	return posted.host != nullptr &&
	       posted.thread == std::this_thread::get_id();
}

void WakeApplication()
{
	if (sApplicationWakePending.exchange(true))
		return;
	QtHost::Post([] {
		sApplicationWakePending = false;
		// One message per turn of the loop, so that the host's own events
		// are not held up by a flood of them.
		if (DispatchNextApplicationMessage())
			WakeApplication();
	});
}

} // namespace quilvex_platform
