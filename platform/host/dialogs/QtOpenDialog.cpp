// The open dialog. Qt's own dialog keeps its path-completion list open after
// a typed path and Return, over the picture and with the keyboard; the list
// is hidden whenever the dialog hides, and hidden again should it show up
// later. Whether the list is up when Return comes depends on how fast the
// folder loaded, so Return on a list where nothing is chosen opens the typed
// path at once, as it does without the list. The dialog offers files and
// disks only, and says why it refuses any other path that is typed. It never
// reads a listed file, watches its folder only while it shows, and offers no
// way to delete, rename or make anything: the viewer never writes.
#include "QtOpenDialog.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTreeView>

#include <AppDefs.h>
#include <Entry.h>
#include <Message.h>

#include "FilePanelCore.h"
#include "OfferedEntryRule.h"
#include "QtEntryKindIconProvider.h"
#include "QtHost.h"
#include "QtOfferedEntriesFilter.h"
#include "QtSilentEntries.h"
#include "StatusWithDeadline.h"

namespace quilvex_platform {

namespace {

// One for every dialog, for as long as the process lives: a dialog's file
// system model hands it to its gatherer thread, which may still be finishing
// while the dialog is being destroyed.
QtEntryKindIconProvider* EntryKindIconProvider()
{
	static QtEntryKindIconProvider* provider = new QtEntryKindIconProvider;
	return provider;
}

} // namespace

QtOpenDialog::QtOpenDialog(std::shared_ptr<FilePanelCore> panel)
    : fPanel(std::move(panel)), fClosing(false), fModel(nullptr),
      fFilter(nullptr)
{
	setOption(QFileDialog::DontUseNativeDialog);
	// The viewer never writes: nothing in the dialog deletes, renames or
	// makes anything. ReadOnly alone still leaves the new-folder action
	// working when triggered.
	setOption(QFileDialog::ReadOnly);
	for (const char* action :
	     {"qt_delete_action", "qt_rename_action", "qt_new_folder_action"}) {
		if (QAction* found = findChild<QAction*>(action)) {
			found->setEnabled(false);
			found->setVisible(false);
		}
	}
	if (QWidget* button = findChild<QWidget*>("newFolderButton"))
		button->hide();
	setAcceptMode(QFileDialog::AcceptOpen);
	setFileMode(QFileDialog::ExistingFile);
	setIconProvider(EntryKindIconProvider());
	// The model knows every kind of entry, so that a typed path to any of
	// them reaches accept() and its answer; the list shows those offered.
	setFilter(QDir::AllDirs | QDir::Files | QDir::System |
	          QDir::NoDotAndDotDot);
	fFilter = new QtOfferedEntriesFilter(this);
	setProxyModel(fFilter);
	fModel = findChild<QFileSystemModel*>();
	// The detail view's sizes are shown whole ("823 bytes", not "823…tes").
	// Every row is as high as the first: otherwise the views measure each
	// row of a folder as it fills, which for 100,000 entries holds the
	// host's thread for seconds.
	if (auto* details = findChild<QTreeView*>("treeView")) {
		details->header()->setSectionResizeMode(1,
		                                        QHeaderView::ResizeToContents);
		details->setUniformRowHeights(true);
	}
	if (auto* list = findChild<QListView*>("listView"))
		list->setUniformItemSizes(true);
	_Watch(false);
	setDirectory(QDir::currentPath());
	setWindowModality(Qt::ApplicationModal);

	// On Wayland a popup takes the keyboard while it shows, and a key that
	// the compositor sends to a popup that has just gone is lost: a path
	// typed at a person's speed would lose keys as the completion list comes
	// and goes. There the completion is offered in the field itself.
	bool keyboardMovesToPopups =
	    QGuiApplication::platformName().startsWith("wayland");
	for (QCompleter* completer : findChildren<QCompleter*>()) {
		if (keyboardMovesToPopups)
			completer->setCompletionMode(QCompleter::InlineCompletion);
		if (completer->popup() != nullptr)
			completer->popup()->installEventFilter(this);
	}
	connect(this, &QDialog::finished, this, [this](int) {
		_HidePopups();
		_Watch(false);
		fFilter->EndJudging();
		QtHost::Instance()->ReturnKeyboard();
		fPanel->showing = false;
		EndAskingWithDeadline();
		if (fClosing)
			return;
		// The platform's panel tells its target whenever it hides.
		BMessage cancel(B_CANCEL);
		fPanel->Send(cancel);
	});
}

void QtOpenDialog::Present()
{
	if (isVisible()) {
		raise();
		activateWindow();
		return;
	}
	fPanel->showing = true;
	BeginAskingWithDeadline();
	_Watch(true);
	fFilter->BeginJudging();
	QtHost::Instance()->KeepAboveOwner(this);
	// Modal to the application, without a nested event loop.
	show();
	raise();
	activateWindow();
}

void QtOpenDialog::Close()
{
	fClosing = true;
	if (isVisible())
		reject();
	_HidePopups();
}

bool QtOpenDialog::IsListingSettled() const
{
	return fFilter->IsSettled();
}

bool QtOpenDialog::IsOnScreen() const
{
	if (isVisible())
		return true;
	for (QCompleter* completer : findChildren<QCompleter*>()) {
		if (completer->popup() != nullptr && completer->popup()->isVisible())
			return true;
	}
	return false;
}

void QtOpenDialog::accept()
{
	QString file = _ChosenPath();
	if (file.isEmpty())
		return;

	EntryVerdict verdict =
	    JudgeEntry(QFile::encodeName(file).toStdString(), StatusWithDeadline);
	switch (verdict.kind) {
	case EntryKind::kOffered:
		_SendChosen(file);
		QDialog::accept();
		return;
	case EntryKind::kFolder:
		setDirectory(file);
		findChild<QLineEdit*>("fileNameEdit")->clear();
		return;
	case EntryKind::kMissing:
	case EntryKind::kRefused:
		_Answer(file + QLatin1Char('\n') +
		        QString::fromStdString(verdict.reason));
		return;
	}
}

bool QtOpenDialog::eventFilter(QObject* watched, QEvent* event)
{
	if (event->type() == QEvent::KeyPress && isVisible()) {
		int key = static_cast<QKeyEvent*>(event)->key();
		QAbstractItemView* list = qobject_cast<QAbstractItemView*>(watched);
		if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
		    list != nullptr && !list->currentIndex().isValid()) {
			list->hide();
			accept();
			return true;
		}
	}
	// A completion list that shows while the dialog is hidden, after the
	// directory it completes in has loaded, goes again at once.
	if (event->type() == QEvent::Show && !isVisible()) {
		QMetaObject::invokeMethod(watched, "hide", Qt::QueuedConnection);
	}
	return QFileDialog::eventFilter(watched, event);
}

void QtOpenDialog::_SendChosen(const QString& path)
{
	entry_ref ref;
	if (get_ref_for_path(QFile::encodeName(path).constData(), &ref) != B_OK)
		return;
	BMessage message(B_REFS_RECEIVED);
	message.AddRef("refs", &ref);
	fPanel->Send(message);
	// Like the platform's panel, it opens next time where the file was.
	setDirectory(QFileInfo(path).absolutePath());
}

QString QtOpenDialog::_ChosenPath() const
{
	QString typed = findChild<QLineEdit*>("fileNameEdit")->text();
	const QStringList selected = selectedFiles();
	if (typed.isEmpty())
		return selected.size() == 1 ? selected.front() : QString();
	// When a file is chosen in the list, or the completion list takes the
	// keyboard, the dialog writes the chosen file's name alone into the box;
	// the selection then has its whole path.
	if (!typed.contains(QLatin1Char('/'))) {
		for (const QString& path : selected) {
			if (QFileInfo(path).fileName() == typed)
				return path;
		}
	}
	// Otherwise the typed path is taken as typed: with the list showing
	// fewer entries than the model holds, Qt's own dialog can keep rows
	// selected that the typing no longer names.
	return _Resolve(typed);
}

QString QtOpenDialog::_Resolve(const QString& typed) const
{
	if (typed == QStringLiteral("~") || typed.startsWith(QStringLiteral("~/")))
		return QDir::homePath() + typed.mid(1);
	return directory().absoluteFilePath(typed);
}

void QtOpenDialog::_Answer(const QString& message)
{
	// In the form of the dialog's own messages.
	QMessageBox::warning(this, windowTitle(), message);
}

void QtOpenDialog::_Watch(bool watching)
{
	// A hidden dialog's folder can change as fast as it likes, at no cost.
	if (fModel != nullptr)
		fModel->setOption(QFileSystemModel::DontWatchForChanges, !watching);
}

void QtOpenDialog::_HidePopups()
{
	for (QCompleter* completer : findChildren<QCompleter*>()) {
		if (completer->popup() != nullptr)
			completer->popup()->hide();
	}
}

} // namespace quilvex_platform
