// The display server on Qt: one object in the application's thread that runs
// the calls that other threads post to it, and keeps the native windows, the
// alerts and the file panels' dialogs.
#ifndef QUILVEX_PLATFORM_QT_HOST_H
#define QUILVEX_PLATFORM_QT_HOST_H

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <SupportDefs.h>

class QMessageBox;
class QWidget;
class QWindow;

namespace quilvex_platform {

struct AlertRequest;
struct FilePanelCore;
class QtOpenDialog;
class QtWindow;

class QtHost : public QObject
{
public:
	// The host's thread only; null while no host runs.
	static QtHost* Instance();
	// Any thread: runs the call in the host's loop, after the calls posted
	// before it; dropped while no host runs.
	static void Post(std::function<void()> call);

	QtHost();
	~QtHost() override;

	QtWindow* Window(int64 id) const;
	void AddWindow(int64 id, QtWindow* window);
	void DestroyWindow(int64 id);
	std::vector<QtWindow*> Windows() const;

	struct ShownAlert
	{
		QPointer<QMessageBox> box;
		std::shared_ptr<AlertRequest> request;
	};
	void AddAlert(ShownAlert alert);
	void RemoveAlert(QMessageBox* box);
	const std::vector<ShownAlert>& Alerts() const { return fAlerts; }

	// Gives the keyboard back to the program's window that had it last, once
	// no alert or dialog of the host shows: without a window manager nobody
	// else would, and the keys would go to the root window.
	void ReturnKeyboard();
	// Makes the alert's or dialog's native window belong to that of the
	// program's window that had the keyboard last (or of any of them, before
	// one had it), so that it stays above that window under every window
	// manager and compositor and is never lost behind it. Called before each
	// showing: a hidden dialog may have lost its native window, and the
	// window that had the keyboard may have changed. The widget keeps no
	// parent widget, so that its owner's end does not delete it.
	void KeepAboveOwner(QWidget* shown) const;

	// The dialog of a panel, made on first use.
	QtOpenDialog* Dialog(const std::shared_ptr<FilePanelCore>& panel);
	QtOpenDialog* ExistingDialog(const FilePanelCore* panel) const;
	void DestroyDialog(const FilePanelCore* panel);
	std::vector<QtOpenDialog*> Dialogs() const;

protected:
	bool event(QEvent* event) override;

private:
	void _RunPostedCalls();
	QWidget* _KeyboardWidget() const;

	std::map<int64, QtWindow*> fWindows;
	std::vector<ShownAlert> fAlerts;
	std::map<const FilePanelCore*, QtOpenDialog*> fDialogs;
	// The native window of the program's window that had the keyboard last.
	QPointer<QWindow> fKeyboardWindow;
};

// What EndForWindowThatDoesNotAnswer() does, EndProgramNow(0) unless this
// is called: before the host starts, by whoever runs the layer inside a
// process that is not the program's to end. Any thread.
void SetEndForWindowThatDoesNotAnswer(void (*end)());

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_QT_HOST_H
