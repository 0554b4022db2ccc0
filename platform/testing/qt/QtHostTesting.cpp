// The testing seam's calls on the Qt host: input goes to the native windows
// as Qt's platform plugins deliver it, and alerts and dialogs are read and
// answered through their widgets. Only the seam links this file.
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

#include <InterfaceDefs.h>

#include <cstdlib>
#include <map>

#include "AlertRequest.h"
#include "HostTesting.h"
#include "QtHost.h"
#include "QtOpenDialog.h"
#include "QtWindow.h"
#include "WindowCore.h"

namespace quilvex_platform {

namespace {

// A key press as the X11 platform plugin reports it.
struct QtKeyPress
{
	// KeyPressOf() fills this with a Qt::Key value from NamedKeys(), or with the upper-case code
	// unit of a character: "v" gives 0x56, which equals Qt::Key_V.
	int key;
	Qt::KeyboardModifiers modifiers;
	QString text;
	// XKB's code of the key, 0 where it is of no concern.
	quint32 nativeCode = 0;
};

// The letters of the Russian layout by the XKB codes of their keys, which
// carry Q, W, E, ... on a US keyboard.
const std::map<QString, quint32>& RussianLetterKeys()
{
	static const std::map<QString, quint32> kKeys = [] {
		// An entry's place gives its key code, so the null entries must stay: they stand for codes
		// in the run that carry no letter here. A Russian letter absent from the table is sent
		// with native code 0.
		const char* letters[] = {
		    "й", "ц", "у",     "к",     "е",     "н",     "г",
		    "ш", "щ", "з",     nullptr, nullptr, nullptr, nullptr,
		    "ф", "ы", "в",     "а",     "п",     "р",     "о",
		    "л", "д", nullptr, nullptr, nullptr, nullptr, nullptr,
		    "я", "ч", "с",     "м",     "и",     "т",     "ь"};
		std::map<QString, quint32> keys;
		// The first entry has code 24, so "й" is 24, "ф" at index 14 is 38 and "я" at index 28 is
		// 52.
		for (quint32 index = 0; index < std::size(letters); index++) {
			if (letters[index] != nullptr)
				keys[QString::fromUtf8(letters[index])] = 24 + index;
		}
		return keys;
	}();
	return kKeys;
}

// Maps each key name to Qt's key and to the text that the key event carries, which is empty for
// keys that type nothing. No name is a single character, so a name never hides a character key.
const std::map<std::string, std::pair<int, QString>>& NamedKeys()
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
	return kNamedKeys;
}

// Translates modifier bits one by one, so combinations carry over: B_COMMAND_KEY becomes Alt and
// B_OPTION_KEY becomes Meta. Other bits are dropped.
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

// The name is one that IsKeyName() knows.
QtKeyPress KeyPressOf(const std::string& name, uint32 modifiers)
{
	QtKeyPress press{0, QtModifiers(modifiers), QString()};
	auto named = NamedKeys().find(name);
	if (named != NamedKeys().end()) {
		press.key = named->second.first;
		press.text = named->second.second;
		// Qt reports Tab with Shift as a key of its own, Backtab. The Shift modifier and the tab
		// text stay as they are.
		if (press.key == Qt::Key_Tab && (modifiers & B_SHIFT_KEY))
			press.key = Qt::Key_Backtab;
		return press;
	}

	QString character = QString::fromStdString(name);
	// Reads the first unit unchecked, so the string must not be empty; IsKeyName() admits only
	// names and strings of exactly one unit.
	QChar unit = character.at(0);
	// A capital letter implies Shift, so "V" without modifiers gives the same press as "v" with
	// B_SHIFT_KEY.
	if (unit >= QLatin1Char('A') && unit <= QLatin1Char('Z'))
		press.modifiers |= Qt::ShiftModifier;
	// Only A to Z take part in the Shift and Control steps below; the text of a digit, a sign or a
	// Russian letter stays as the caller gave it.
	bool letter = unit.toLower() >= QLatin1Char('a') &&
	              unit.toLower() <= QLatin1Char('z');
	press.key = unit.toUpper().unicode();
	if (letter && (press.modifiers & Qt::ShiftModifier))
		character = character.toUpper();
	// Control turns a letter into its control character: for "v", 0x56 - 0x41 + 1 = 0x16. This
	// comes after the Shift step and replaces its result, so Control with Shift and V carries 0x16
	// too.
	if (letter && (press.modifiers & Qt::ControlModifier))
		character = QChar(unit.toUpper().unicode() - 'A' + 1);
	press.text = character;
	// The table holds small letters only, so a capital is looked up by its small form: "Й" and "й"
	// both get code 24.
	auto russian = RussianLetterKeys().find(character.toLower());
	if (russian != RussianLetterKeys().end())
		press.nativeCode = russian->second;
	return press;
}

void SendKeyEvent(QWidget* receiver, QEvent::Type type, const QtKeyPress& press,
                  bool autoRepeat)
{
	// The event lives on the stack, which is right only because sendEvent() delivers it before
	// returning. Posting it would need an event on the heap.
	QKeyEvent event(type, press.key, press.modifiers, press.nativeCode, 0, 0,
	                press.text, autoRepeat);
	QCoreApplication::sendEvent(receiver, &event);
}

// Holds no state: each call looks up the window, alert or dialog afresh through the host. A false,
// null or empty optional result means that the target is not there or not ready yet, so a caller
// can ask again. Calls that touch widgets belong in Qt's GUI thread.
class QtHostTesting final : public HostTesting
{
public:
	void ChooseHeadlessDisplay() override
	{
		// Qt reads this variable when the application object is created, so the call must come
		// before that. A platform already set in the environment is kept.
		if (getenv("QT_QPA_PLATFORM") == nullptr)
			setenv("QT_QPA_PLATFORM", "offscreen", 1);
	}

	void KeepProcessForWindowThatDoesNotAnswer(void (*instead)()) override
	{
		SetEndForWindowThatDoesNotAnswer(instead);
	}

	void Post(std::function<void()> call) override
	{
		QtHost::Post(std::move(call));
	}

	bool IsKeyName(const std::string& key) const override
	{
		// The size counts UTF-16 units, not bytes: "é" is two bytes in UTF-8 but one unit and
		// passes, while an empty string or an emoji of two units is refused.
		return NamedKeys().count(key) != 0 ||
		       QString::fromStdString(key).size() == 1;
	}

	bool IsShowing(int64 window) const override
	{
		QtWindow* native = _Window(window);
		return native != nullptr && native->isVisible();
	}

	bool SendKey(int64 window, const std::string& key, uint32 modifiers,
	             bool autoRepeat) override
	{
		QtWindow* native = _Window(window);
		if (native == nullptr)
			return false;
		QtKeyPress press = KeyPressOf(key, modifiers);
		SendKeyEvent(native, QEvent::KeyPress, press, autoRepeat);
		// A repeat comes from a key still held down, so it sends a press with no release. A plain
		// call sends both.
		if (!autoRepeat)
			SendKeyEvent(native, QEvent::KeyRelease, press, false);
		return true;
	}

	bool SendMouseDown(int64 window, BPoint where, uint32 buttons) override
	{
		QtWindow* native = _Window(window);
		if (native == nullptr)
			return false;
		// One button is sent even when several bits are set: secondary wins over tertiary, and
		// everything else, zero included, is the left button.
		Qt::MouseButton button = Qt::LeftButton;
		if (buttons & B_SECONDARY_MOUSE_BUTTON)
			button = Qt::RightButton;
		else if (buttons & B_TERTIARY_MOUSE_BUTTON)
			button = Qt::MiddleButton;
		QPointF local(where.x, where.y);
		QPointF global = native->mapToGlobal(local);
		// Qt's button state describes the moment after the event, so the press lists the button as
		// held and the release below lists none.
		QMouseEvent press(QEvent::MouseButtonPress, local, global, button,
		                  button, Qt::NoModifier);
		QCoreApplication::sendEvent(native, &press);
		QMouseEvent release(QEvent::MouseButtonRelease, local, global, button,
		                    Qt::NoButton, Qt::NoModifier);
		QCoreApplication::sendEvent(native, &release);
		return true;
	}

	bool Resize(int64 window, int32 width, int32 height) override
	{
		QtWindow* native = _Window(window);
		if (native == nullptr)
			return false;
		native->resize(width, height);
		return true;
	}

	bool Move(int64 window, int32 x, int32 y) override
	{
		QtWindow* native = _Window(window);
		if (native == nullptr)
			return false;
		native->move(x, y);
		return true;
	}

	bool Close(int64 window) override
	{
		QtWindow* native = _Window(window);
		if (native == nullptr)
			return false;
		// close() asks the window through its close event, which may refuse. The true returned
		// below says that the request was made, not that the window is gone.
		native->close();
		return true;
	}

	std::shared_ptr<const AlertRequest> ShowingAlert() const override
	{
		const QtHost::ShownAlert* alert = _ShowingAlert();
		// The result shares ownership of the request, so the caller can go on reading it after the
		// alert is answered.
		return alert != nullptr ? alert->request : nullptr;
	}

	bool PressAlertButton(int32 index) override
	{
		const QtHost::ShownAlert* alert = _ShowingAlert();
		// The box holds the request's buttons in the order of its labels,
		// all in one role.
		if (alert == nullptr || index < 0 ||
		    static_cast<size_t>(index) >= alert->request->buttons.size())
			return false;
		QList<QAbstractButton*> buttons = alert->box->buttons();
		// The check above covers the request's labels; this one covers the buttons that the box
		// really has, so the access below stays in range.
		if (index >= buttons.size())
			return false;
		buttons[index]->click();
		return true;
	}

	int32 ShowingAlerts() const override
	{
		int32 showing = 0;
		if (QtHost* host = QtHost::Instance()) {
			for (const QtHost::ShownAlert& alert : host->Alerts()) {
				// An entry may be in the host's list with no box or with a hidden one; neither
				// counts as showing.
				if (alert.box != nullptr && alert.box->isVisible())
					showing++;
			}
		}
		return showing;
	}

	bool IsFilePanelShowing() const override
	{
		return _ShowingDialog() != nullptr;
	}

	bool TypeInFilePanel(const std::string& path) override
	{
		QtOpenDialog* dialog = _ShowingDialog();
		if (dialog == nullptr)
			return false;
		// Finds the entry field by the object name that Qt's own widget dialog gives it. A dialog
		// without such a field makes the call return false with nothing typed.
		QLineEdit* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
		if (edit == nullptr)
			return false;
		edit->setFocus();
		edit->clear();
		// Typed key by key, as a person does: the completion list of the
		// dialog follows the text and may take the keys.
		for (QChar character : QString::fromStdString(path)) {
			// The line edit inserts the event's text, so the key can be the plain code unit,
			// without the upper-casing that KeyPressOf() does.
			QtKeyPress press{character.unicode(), Qt::NoModifier,
			                 QString(character)};
			// Asked again for each character, because the completion list can open or close after
			// any of them. While it is open, it is the popup that gets the keys.
			QWidget* receiver = QApplication::activePopupWidget();
			SendKeyEvent(receiver != nullptr ? receiver : edit,
			             QEvent::KeyPress, press, false);
		}
		// Return is posted: a dialog that refuses the path may answer with a
		// message box of its own, which runs its own loop.
		QWidget* receiver = QApplication::activePopupWidget();
		// The event queue takes ownership of the event, hence the new. The call returns before
		// Return is handled, so the dialog's reaction shows only once the event loop has run.
		QCoreApplication::postEvent(receiver != nullptr ? receiver : edit,
		                            new QKeyEvent(QEvent::KeyPress,
		                                          Qt::Key_Return,
		                                          Qt::NoModifier, "\r"));
		return true;
	}

	bool CancelFilePanel() override
	{
		QtOpenDialog* dialog = _ShowingDialog();
		if (dialog == nullptr)
			return false;
		dialog->reject();
		return true;
	}

	int32 ShowingFilePanels() const override
	{
		int32 showing = 0;
		if (QtHost* host = QtHost::Instance()) {
			for (QtOpenDialog* dialog : host->Dialogs()) {
				// This asks the dialog's own IsOnScreen(), while _ShowingDialog() asks
				// isVisible(), so do not assume that the two agree at each moment.
				if (dialog->IsOnScreen())
					showing++;
			}
		}
		return showing;
	}

	std::optional<std::string> TakeFilePanelMessage() override
	{
		QtOpenDialog* dialog = _ShowingDialog();
		if (dialog == nullptr)
			return std::nullopt;
		for (QMessageBox* box : dialog->findChildren<QMessageBox*>()) {
			if (box->isVisible()) {
				// The text is copied before accept(), since closing the box may destroy it. An
				// empty optional means no message, which differs from a message with empty text.
				std::string text = box->text().toStdString();
				box->accept();
				return text;
			}
		}
		return std::nullopt;
	}

	int32 FilePanelMessages() const override
	{
		int32 shown = 0;
		if (QtOpenDialog* dialog = _ShowingDialog()) {
			for (QMessageBox* box : dialog->findChildren<QMessageBox*>()) {
				if (box->isVisible())
					shown++;
			}
		}
		return shown;
	}

	void ShowFolderInFilePanel(const std::string& folder) override
	{
		if (QtOpenDialog* dialog = _ShowingDialog())
			dialog->setDirectory(QString::fromStdString(folder));
	}

	std::optional<bool>
	FilePanelLists(const std::string& entryPath) const override
	{
		QtOpenDialog* dialog = _ShowingDialog();
		if (dialog == nullptr)
			return std::nullopt;
		auto* model = dialog->findChild<QFileSystemModel*>();
		QAbstractProxyModel* proxy = dialog->proxyModel();
		// Three answers are possible: no value while the folder or the judging is unfinished,
		// false when the entry is known but filtered out, true when the list shows it. An entry
		// that does not exist has no valid index, so it gives no value however often the caller
		// asks.
		QModelIndex entry = model->index(QString::fromStdString(entryPath));
		// The model knows the entry once it has read the folder, and the
		// list shows it as it should once every kind has been judged.
		if (!entry.isValid() || model->canFetchMore(entry.parent()) ||
		    !dialog->IsListingSettled())
			return std::nullopt;
		// A row that the proxy filters out maps to an invalid index.
		return proxy->mapFromSource(entry).isValid();
	}

	std::optional<int32> FilePanelShownEntries(const std::string& folder,
	                                           int32 entries) const override
	{
		QtOpenDialog* dialog = _ShowingDialog();
		if (dialog == nullptr)
			return std::nullopt;
		auto* model = dialog->findChild<QFileSystemModel*>();
		QModelIndex listed = model->index(QString::fromStdString(folder));
		// The model fills in the background, so its rows, counted before the dialog's filter, must
		// first reach the expected number. With 5 entries expected and 3 read there is no value
		// yet; with all 5 read and 2 passing the filter the result is 2.
		if (!listed.isValid() || model->rowCount(listed) < entries ||
		    !dialog->IsListingSettled())
			return std::nullopt;
		return dialog->proxyModel()->rowCount(
		    dialog->proxyModel()->mapFromSource(listed));
	}

	bool TryChangingFilesInFilePanel(const std::string& name) override
	{
		QtOpenDialog* dialog = _ShowingDialog();
		if (dialog == nullptr)
			return false;
		// The selection comes first, because the delete and rename actions and the Delete key work
		// on the selected entry.
		dialog->selectFile(QString::fromStdString(name));
		// Posted: a dialog that asks first asks in a loop of its own.
		for (const char* action :
		     {"qt_delete_action", "qt_rename_action", "qt_new_folder_action"}) {
			// An action that the dialog lacks is skipped. Since all attempts are queued, the true
			// at the end means only that they were set going; their effect can be checked once the
			// event loop has handled them.
			if (QAction* found = dialog->findChild<QAction*>(action))
				QMetaObject::invokeMethod(found, "trigger",
				                          Qt::QueuedConnection);
		}
		if (auto* button = dialog->findChild<QToolButton*>("newFolderButton"))
			QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
		for (QAbstractItemView* list :
		     dialog->findChildren<QAbstractItemView*>()) {
			// The dialog has more than one view of the folder; only those on screen get the key,
			// as a person could not reach a hidden one.
			if (list->isVisible()) {
				QCoreApplication::postEvent(
				    list, new QKeyEvent(QEvent::KeyPress, Qt::Key_Delete,
				                        Qt::NoModifier));
			}
		}
		return true;
	}

private:
	static QtWindow* _Window(int64 id)
	{
		QtHost* host = QtHost::Instance();
		return host != nullptr ? host->Window(id) : nullptr;
	}

	static const QtHost::ShownAlert* _ShowingAlert()
	{
		QtHost* host = QtHost::Instance();
		if (host == nullptr)
			return nullptr;
		// The pointer returned below points into the host's own list, so use it at once and do not
		// keep it across a change to that list.
		const std::vector<QtHost::ShownAlert>& alerts = host->Alerts();
		// Searches from the back, so with two alerts showing the one added last is read and
		// answered first.
		for (auto it = alerts.rbegin(); it != alerts.rend(); ++it) {
			if (it->box != nullptr && it->box->isVisible())
				return &*it;
		}
		return nullptr;
	}

	static QtOpenDialog* _ShowingDialog()
	{
		QtHost* host = QtHost::Instance();
		if (host == nullptr)
			return nullptr;
		// Takes the first visible dialog in the host's order, unlike the alerts, where the last
		// one wins.
		for (QtOpenDialog* dialog : host->Dialogs()) {
			if (dialog->isVisible())
				return dialog;
		}
		return nullptr;
	}
};

} // namespace

HostTesting& TheHostTesting()
{
	// Created at the first call and kept until the process ends; callers share this one object and
	// must not delete it.
	static QtHostTesting sHostTesting;
	return sHostTesting;
}

} // namespace quilvex_platform
