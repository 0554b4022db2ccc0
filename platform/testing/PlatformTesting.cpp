// The testing seam. Scripts run in a thread of their own; everything that
// touches the host runs as a call posted to the host's thread, which the
// script waits for with a timeout that fails the test instead of hanging.
#include "PlatformTesting.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QToolButton>

#include <Application.h>
#include <Message.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "AlertRequest.h"
#include "Host.h"
#include "PipelineProbes.h"
#include "QtHost.h"
#include "QtOpenDialog.h"
#include "QtWindow.h"
#include "TestingHooks.h"
#include "WindowRegistry.h"

using quilvex_platform::QtHost;
using quilvex_platform::QtOpenDialog;
using quilvex_platform::QtWindow;
using quilvex_platform::WindowCore;

namespace quilvex_testing {

namespace {

// Generous, so that a loaded machine or a sanitizer build never fails a
// test that would pass; a hang still ends.
const std::chrono::seconds kTimeout(30);
const std::chrono::milliseconds kPollInterval(5);

// Thrown when a wait has failed the test: the script ends, and the
// application is asked to quit.
struct ScriptAbandoned
{
};

[[noreturn]] void GiveUp(const std::string& what)
{
	ADD_FAILURE() << what;
	throw ScriptAbandoned();
}

std::chrono::steady_clock::time_point Deadline()
{
	return std::chrono::steady_clock::now() + kTimeout;
}

// Runs the call in the host's thread and returns its result.
template <typename Result>
Result OnHost(std::function<Result()> call, const std::string& what)
{
	if (quilvex_platform::IsHostThread())
		return call();
	// The script may be quicker than Run() in starting the host.
	std::chrono::steady_clock::time_point deadline = Deadline();
	while (!quilvex_platform::IsHostRunning()) {
		if (std::chrono::steady_clock::now() > deadline)
			GiveUp(what + ": the host is not running");
		std::this_thread::sleep_for(kPollInterval);
	}
	auto promise = std::make_shared<std::promise<Result>>();
	std::future<Result> future = promise->get_future();
	QtHost::Post([call, promise] { promise->set_value(call()); });
	if (future.wait_for(kTimeout) != std::future_status::ready)
		GiveUp(what + ": the host did not answer in time");
	return future.get();
}

void OnHost(std::function<void()> call, const std::string& what)
{
	OnHost<bool>(
	    [call] {
		    call();
		    return true;
	    },
	    what);
}

std::shared_ptr<WindowCore> CoreOf(BWindow* window, const char* what)
{
	std::shared_ptr<WindowCore> core = quilvex_platform::FindWindowCore(window);
	if (core == nullptr)
		GiveUp(std::string(what) + ": the window is gone");
	return core;
}

// The host's thread only.
QtWindow* NativeWindow(const WindowCore& core)
{
	QtHost* host = QtHost::Instance();
	return host != nullptr ? host->Window(core.id) : nullptr;
}

QtWindow* RequireNativeWindow(const WindowCore& core, const char* what)
{
	QtWindow* native = NativeWindow(core);
	if (native == nullptr)
		GiveUp(std::string(what) + ": the window has no native window");
	return native;
}

template <typename Condition>
void PollUntil(Condition condition, const std::string& what)
{
	std::chrono::steady_clock::time_point deadline = Deadline();
	while (!condition()) {
		if (std::chrono::steady_clock::now() > deadline)
			GiveUp(what + ": timed out");
		std::this_thread::sleep_for(kPollInterval);
	}
}

// The host's thread only: the alert shown last that still shows.
const QtHost::ShownAlert* ShowingAlert()
{
	QtHost* host = QtHost::Instance();
	if (host == nullptr)
		return nullptr;
	const std::vector<QtHost::ShownAlert>& alerts = host->Alerts();
	for (auto it = alerts.rbegin(); it != alerts.rend(); ++it) {
		if (it->box != nullptr && it->box->isVisible())
			return &*it;
	}
	return nullptr;
}

QtOpenDialog* ShowingDialog()
{
	QtHost* host = QtHost::Instance();
	if (host == nullptr)
		return nullptr;
	for (QtOpenDialog* dialog : host->Dialogs()) {
		if (dialog->isVisible())
			return dialog;
	}
	return nullptr;
}

Qt::KeyboardModifiers QtModifiers(uint32 modifiers)
{
	Qt::KeyboardModifiers qtModifiers;
	if (modifiers & B_SHIFT_KEY)
		qtModifiers |= Qt::ShiftModifier;
	if (modifiers & B_CONTROL_KEY)
		qtModifiers |= Qt::ControlModifier;
	if (modifiers & B_COMMAND_KEY)
		qtModifiers |= Qt::AltModifier;
	if (modifiers & B_OPTION_KEY)
		qtModifiers |= Qt::MetaModifier;
	return qtModifiers;
}

// A key press as the X11 platform plugin reports it.
struct QtKeyPress
{
	int key;
	Qt::KeyboardModifiers modifiers;
	QString text;
};

QtKeyPress KeyPressOf(const char* name, uint32 modifiers)
{
	static const std::map<std::string, std::pair<int, QString>> kNamedKeys = {
	    {"Home", {Qt::Key_Home, ""}},
	    {"End", {Qt::Key_End, ""}},
	    {"Insert", {Qt::Key_Insert, ""}},
	    {"Delete", {Qt::Key_Delete, "\x7f"}},
	    {"PageUp", {Qt::Key_PageUp, ""}},
	    {"PageDown", {Qt::Key_PageDown, ""}},
	    {"Left", {Qt::Key_Left, ""}},
	    {"Right", {Qt::Key_Right, ""}},
	    {"Up", {Qt::Key_Up, ""}},
	    {"Down", {Qt::Key_Down, ""}},
	    {"Return", {Qt::Key_Return, "\r"}},
	    {"Escape", {Qt::Key_Escape, "\x1b"}},
	    {"Tab", {Qt::Key_Tab, "\t"}},
	    {"Backspace", {Qt::Key_Backspace, "\b"}},
	    {"F1", {Qt::Key_F1, ""}},
	    {"F2", {Qt::Key_F2, ""}},
	    {"F3", {Qt::Key_F3, ""}},
	    {"F4", {Qt::Key_F4, ""}},
	    {"F5", {Qt::Key_F5, ""}},
	    {"F6", {Qt::Key_F6, ""}},
	    {"F7", {Qt::Key_F7, ""}},
	    {"F8", {Qt::Key_F8, ""}},
	    {"F9", {Qt::Key_F9, ""}},
	    {"F10", {Qt::Key_F10, ""}},
	    {"F11", {Qt::Key_F11, ""}},
	    {"F12", {Qt::Key_F12, ""}},
	    {"Print", {Qt::Key_Print, ""}},
	    {"ScrollLock", {Qt::Key_ScrollLock, ""}},
	    {"Pause", {Qt::Key_Pause, ""}},
	};

	QtKeyPress press{0, QtModifiers(modifiers), QString()};
	auto named = kNamedKeys.find(name);
	if (named != kNamedKeys.end()) {
		press.key = named->second.first;
		press.text = named->second.second;
		if (press.key == Qt::Key_Tab && (modifiers & B_SHIFT_KEY))
			press.key = Qt::Key_Backtab;
		return press;
	}

	QString character = QString::fromUtf8(name);
	if (character.size() != 1)
		GiveUp(std::string("SendKey: no key is called \"") + name + "\"");
	QChar unit = character.at(0);
	if (unit >= QLatin1Char('A') && unit <= QLatin1Char('Z'))
		press.modifiers |= Qt::ShiftModifier;
	bool letter = unit.toLower() >= QLatin1Char('a') &&
	              unit.toLower() <= QLatin1Char('z');
	press.key = unit.toUpper().unicode();
	if (letter && (press.modifiers & Qt::ShiftModifier))
		character = character.toUpper();
	if (letter && (press.modifiers & Qt::ControlModifier))
		character = QChar(unit.toUpper().unicode() - 'A' + 1);
	press.text = character;
	return press;
}

void SendKeyEvent(QWidget* receiver, QEvent::Type type, const QtKeyPress& press,
                  bool autoRepeat)
{
	QKeyEvent event(type, press.key, press.modifiers, press.text, autoRepeat);
	QCoreApplication::sendEvent(receiver, &event);
}

} // namespace

void RunApplication(BApplication* app, const std::function<void()>& script)
{
	// Qt's headless platform, unless the environment chose another one, such
	// as an X server for end-to-end tests.
	if (getenv("QT_QPA_PLATFORM") == nullptr)
		setenv("QT_QPA_PLATFORM", "offscreen", 1);

	std::mutex mutex;
	std::condition_variable changed;
	bool runReturned = false;
	auto waitForRun = [&] {
		std::unique_lock<std::mutex> guard(mutex);
		return changed.wait_for(guard, kTimeout, [&] { return runReturned; });
	};

	std::thread scriptThread([&] {
		try {
			script();
		} catch (const ScriptAbandoned&) {
		}
		if (waitForRun())
			return;
		ADD_FAILURE() << "The application did not quit after the script";
		be_app_messenger.SendMessage(B_QUIT_REQUESTED);
		if (!waitForRun()) {
			fprintf(stderr, "The application does not quit; giving up\n");
			abort();
		}
	});
	app->Run();
	{
		std::lock_guard<std::mutex> guard(mutex);
		runReturned = true;
		changed.notify_all();
	}
	scriptThread.join();
}

BWindow* WaitForWindow(const char* title)
{
	std::string wanted = title;
	BWindow* found = nullptr;
	PollUntil(
	    [&] {
		    found = OnHost<BWindow*>(
		        [wanted]() -> BWindow* {
			        for (BWindow* window : quilvex_platform::Windows()) {
				        std::shared_ptr<WindowCore> core =
				            quilvex_platform::FindWindowCore(window);
				        if (core == nullptr || core->title != wanted)
					        continue;
				        QtWindow* native = NativeWindow(*core);
				        if (native != nullptr && native->isVisible() &&
				            core->frames.ShownSequence() != 0) {
					        return window;
				        }
			        }
			        return nullptr;
		        },
		        "WaitForWindow");
		    return found != nullptr;
	    },
	    "WaitForWindow(\"" + wanted + "\")");
	return found;
}

void WaitUntilIdle(BWindow* window)
{
	std::shared_ptr<WindowCore> core = quilvex_platform::FindWindowCore(window);
	if (core == nullptr)
		return;
	quilvex_platform::MessageQueue& queue = core->looper->queue;
	std::chrono::steady_clock::time_point deadline = Deadline();
	for (;;) {
		// What the host was given before is delivered once it answers.
		OnHost([] {}, "WaitUntilIdle");
		if (!queue.WaitUntilIdle(deadline))
			GiveUp("WaitUntilIdle: the window stays busy");
		int64 posted = queue.PostCount();
		// The host takes the frames that were finished before it answers.
		bool presented = OnHost<bool>(
		    [core] { return core->frames.IsPresented(); }, "WaitUntilIdle");
		bool stillIdle = queue.WaitUntilIdle(std::chrono::steady_clock::now());
		if (presented && stillIdle && !core->updatePending &&
		    queue.PostCount() == posted) {
			return;
		}
		if (std::chrono::steady_clock::now() > deadline)
			GiveUp("WaitUntilIdle: timed out");
	}
}

Frame PresentedFrame(BWindow* window)
{
	std::shared_ptr<WindowCore> core = CoreOf(window, "PresentedFrame");
	return OnHost<Frame>(
	    [core] {
		    Frame frame;
		    core->frames.Show(
		        [&frame](const quilvex_platform::FrameBuffer* shown) {
			        if (shown == nullptr || shown->pixels == nullptr)
				        return;
			        frame.width = shown->width;
			        frame.height = shown->height;
			        frame.pixels.assign(shown->pixels,
			                            shown->pixels +
			                                static_cast<size_t>(shown->width) *
			                                    shown->height);
		        });
		    return frame;
	    },
	    "PresentedFrame");
}

bool IsShowing(BWindow* window)
{
	std::shared_ptr<WindowCore> core = quilvex_platform::FindWindowCore(window);
	if (core == nullptr)
		return false;
	return OnHost<bool>(
	    [core] {
		    QtWindow* native = NativeWindow(*core);
		    return native != nullptr && native->isVisible();
	    },
	    "IsShowing");
}

void SendKey(BWindow* window, const char* key, uint32 modifiers,
             bool autoRepeat)
{
	std::shared_ptr<WindowCore> core = CoreOf(window, "SendKey");
	QtKeyPress press = KeyPressOf(key, modifiers);
	OnHost(
	    [core, press, autoRepeat] {
		    QtWindow* native = RequireNativeWindow(*core, "SendKey");
		    SendKeyEvent(native, QEvent::KeyPress, press, autoRepeat);
		    if (!autoRepeat)
			    SendKeyEvent(native, QEvent::KeyRelease, press, false);
	    },
	    "SendKey");
}

void SendMouseDown(BWindow* window, BPoint where, uint32 buttons)
{
	std::shared_ptr<WindowCore> core = CoreOf(window, "SendMouseDown");
	Qt::MouseButton button = Qt::LeftButton;
	if (buttons & B_SECONDARY_MOUSE_BUTTON)
		button = Qt::RightButton;
	else if (buttons & B_TERTIARY_MOUSE_BUTTON)
		button = Qt::MiddleButton;
	OnHost(
	    [core, where, button] {
		    QtWindow* native = RequireNativeWindow(*core, "SendMouseDown");
		    QPointF local(where.x, where.y);
		    QPointF global = native->mapToGlobal(local);
		    QMouseEvent press(QEvent::MouseButtonPress, local, global, button,
		                      button, Qt::NoModifier);
		    QCoreApplication::sendEvent(native, &press);
		    QMouseEvent release(QEvent::MouseButtonRelease, local, global,
		                        button, Qt::NoButton, Qt::NoModifier);
		    QCoreApplication::sendEvent(native, &release);
	    },
	    "SendMouseDown");
}

void ResizeWindow(BWindow* window, int32 width, int32 height)
{
	std::shared_ptr<WindowCore> core = CoreOf(window, "ResizeWindow");
	OnHost(
	    [core, width, height] {
		    RequireNativeWindow(*core, "ResizeWindow")->resize(width, height);
	    },
	    "ResizeWindow");
}

void CloseWindow(BWindow* window)
{
	std::shared_ptr<WindowCore> core = CoreOf(window, "CloseWindow");
	OnHost([core] { RequireNativeWindow(*core, "CloseWindow")->close(); },
	       "CloseWindow");
}

AlertRecord WaitForAlert()
{
	std::optional<AlertRecord> record;
	PollUntil(
	    [&] {
		    record = OnHost<std::optional<AlertRecord>>(
		        []() -> std::optional<AlertRecord> {
			        const QtHost::ShownAlert* alert = ShowingAlert();
			        if (alert == nullptr)
				        return std::nullopt;
			        const quilvex_platform::AlertRequest& request =
			            *alert->request;
			        return AlertRecord{request.title, request.text,
			                           request.buttons, request.width,
			                           request.type};
		        },
		        "WaitForAlert");
		    return record.has_value();
	    },
	    "WaitForAlert");
	return *record;
}

void PressAlertButton(int32 index)
{
	bool pressed = OnHost<bool>(
	    [index] {
		    const QtHost::ShownAlert* alert = ShowingAlert();
		    if (alert == nullptr || index < 0 ||
		        static_cast<size_t>(index) >= alert->buttons.size() ||
		        alert->buttons[index] == nullptr) {
			    return false;
		    }
		    alert->buttons[index]->click();
		    return true;
	    },
	    "PressAlertButton");
	if (!pressed)
		GiveUp("PressAlertButton: no showing alert has that button");
}

int32 ShowingAlerts()
{
	return OnHost<int32>(
	    [] {
		    int32 showing = 0;
		    QtHost* host = QtHost::Instance();
		    if (host == nullptr)
			    return showing;
		    for (const QtHost::ShownAlert& alert : host->Alerts()) {
			    if (alert.box != nullptr && alert.box->isVisible())
				    showing++;
		    }
		    return showing;
	    },
	    "ShowingAlerts");
}

void WaitForFilePanel()
{
	PollUntil(
	    [] {
		    return OnHost<bool>([] { return ShowingDialog() != nullptr; },
		                        "WaitForFilePanel");
	    },
	    "WaitForFilePanel");
}

void ChooseInFilePanel(const char* path)
{
	QString typed = QString::fromUtf8(path);
	bool typedIn = OnHost<bool>(
	    [typed] {
		    QtOpenDialog* dialog = ShowingDialog();
		    if (dialog == nullptr)
			    return false;
		    QLineEdit* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
		    if (edit == nullptr)
			    return false;
		    edit->setFocus();
		    edit->clear();
		    // Typed key by key, as a person does: the completion list of the
		    // dialog follows the text and may take the keys.
		    for (QChar character : typed) {
			    QtKeyPress press{character.unicode(), Qt::NoModifier,
			                     QString(character)};
			    QWidget* receiver = QApplication::activePopupWidget();
			    SendKeyEvent(receiver != nullptr ? receiver : edit,
			                 QEvent::KeyPress, press, false);
		    }
		    // Return is posted: a dialog that refuses the path may answer
		    // with a message box of its own, which runs its own loop.
		    QWidget* receiver = QApplication::activePopupWidget();
		    QCoreApplication::postEvent(receiver != nullptr ? receiver : edit,
		                                new QKeyEvent(QEvent::KeyPress,
		                                              Qt::Key_Return,
		                                              Qt::NoModifier, "\r"));
		    return true;
	    },
	    "ChooseInFilePanel");
	if (!typedIn)
		GiveUp("ChooseInFilePanel: no file panel is showing");
}

void CancelFilePanel()
{
	bool cancelled = OnHost<bool>(
	    [] {
		    QtOpenDialog* dialog = ShowingDialog();
		    if (dialog == nullptr)
			    return false;
		    dialog->reject();
		    return true;
	    },
	    "CancelFilePanel");
	if (!cancelled)
		GiveUp("CancelFilePanel: no file panel is showing");
}

int32 ShowingFilePanels()
{
	return OnHost<int32>(
	    [] {
		    int32 showing = 0;
		    QtHost* host = QtHost::Instance();
		    if (host == nullptr)
			    return showing;
		    for (QtOpenDialog* dialog : host->Dialogs()) {
			    if (dialog->IsOnScreen())
				    showing++;
		    }
		    return showing;
	    },
	    "ShowingFilePanels");
}

std::string TakeFilePanelMessage()
{
	std::string text;
	PollUntil(
	    [&] {
		    return OnHost<bool>(
		        [&] {
			        QtOpenDialog* dialog = ShowingDialog();
			        if (dialog == nullptr)
				        return false;
			        for (QMessageBox* box :
			             dialog->findChildren<QMessageBox*>()) {
				        if (box->isVisible()) {
					        text = box->text().toStdString();
					        box->accept();
					        return true;
				        }
			        }
			        return false;
		        },
		        "TakeFilePanelMessage");
	    },
	    "TakeFilePanelMessage");
	return text;
}

int32 FilePanelMessages()
{
	return OnHost<int32>(
	    [] {
		    int32 shown = 0;
		    QtOpenDialog* dialog = ShowingDialog();
		    if (dialog == nullptr)
			    return shown;
		    for (QMessageBox* box : dialog->findChildren<QMessageBox*>()) {
			    if (box->isVisible())
				    shown++;
		    }
		    return shown;
	    },
	    "FilePanelMessages");
}

bool FilePanelLists(const char* folder, const char* name)
{
	QString folderPath = QString::fromUtf8(folder);
	QString entryPath = folderPath + QLatin1Char('/') + QString::fromUtf8(name);
	OnHost(
	    [folderPath] {
		    if (QtOpenDialog* dialog = ShowingDialog())
			    dialog->setDirectory(folderPath);
	    },
	    "FilePanelLists");
	std::optional<bool> listed;
	PollUntil(
	    [&] {
		    listed = OnHost<std::optional<bool>>(
		        [&]() -> std::optional<bool> {
			        QtOpenDialog* dialog = ShowingDialog();
			        if (dialog == nullptr)
				        return std::nullopt;
			        auto* model = dialog->findChild<QFileSystemModel*>();
			        QAbstractProxyModel* proxy = dialog->proxyModel();
			        QModelIndex entry = model->index(entryPath);
			        // The model knows the entry once it has read the folder.
			        if (!entry.isValid() || model->canFetchMore(entry.parent()))
				        return std::nullopt;
			        return proxy->mapFromSource(entry).isValid();
		        },
		        "FilePanelLists");
		    return listed.has_value();
	    },
	    "FilePanelLists");
	return *listed;
}

void TryChangingFilesInFilePanel(const char* name)
{
	QString entryName = QString::fromUtf8(name);
	bool tried = OnHost<bool>(
	    [entryName] {
		    QtOpenDialog* dialog = ShowingDialog();
		    if (dialog == nullptr)
			    return false;
		    dialog->selectFile(entryName);
		    // Posted: a dialog that asks first asks in a loop of its own.
		    for (const char* action : {"qt_delete_action", "qt_rename_action",
		                               "qt_new_folder_action"}) {
			    if (QAction* found = dialog->findChild<QAction*>(action))
				    QMetaObject::invokeMethod(found, "trigger",
				                              Qt::QueuedConnection);
		    }
		    if (auto* button =
		            dialog->findChild<QToolButton*>("newFolderButton")) {
			    QMetaObject::invokeMethod(button, "click",
			                              Qt::QueuedConnection);
		    }
		    for (QAbstractItemView* list :
		         dialog->findChildren<QAbstractItemView*>()) {
			    if (list->isVisible()) {
				    QCoreApplication::postEvent(
				        list, new QKeyEvent(QEvent::KeyPress, Qt::Key_Delete,
				                            Qt::NoModifier));
			    }
		    }
		    return true;
	    },
	    "TryChangingFilesInFilePanel");
	if (!tried)
		GiveUp("TryChangingFilesInFilePanel: no file panel is showing");
}

void SetDefaultKeyDownObserver(
    std::function<void(BView* view, const std::string& bytes)> observer)
{
	quilvex_platform::SetDefaultKeyDownObserver(std::move(observer));
}

void SetDefaultMessageObserver(
    std::function<void(BView* view, const BMessage& message)> observer)
{
	quilvex_platform::SetDefaultMessageObserver(std::move(observer));
}

bool IsUpdatePending(BWindow* window)
{
	std::shared_ptr<WindowCore> core = quilvex_platform::FindWindowCore(window);
	return core != nullptr && core->updatePending;
}

int64 UpdateCount(BWindow* window)
{
	std::shared_ptr<WindowCore> core = quilvex_platform::FindWindowCore(window);
	return core != nullptr ? core->updateCount.load() : 0;
}

int64 TakeMostWaitingMessages(BWindow* window)
{
	std::shared_ptr<WindowCore> core = quilvex_platform::FindWindowCore(window);
	return core != nullptr ? core->looper->queue.TakeMostWaiting() : 0;
}

void SetPipelineListener(std::function<void(const PipelineMark& mark)> listener)
{
	quilvex_platform::SetPipelineListener(std::move(listener));
}

int64 WindowId(BWindow* window)
{
	std::shared_ptr<WindowCore> core = quilvex_platform::FindWindowCore(window);
	return core != nullptr ? core->id : 0;
}

} // namespace quilvex_testing
