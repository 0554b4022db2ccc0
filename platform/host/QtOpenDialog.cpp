// The open dialog. Qt's own dialog keeps its path-completion list open after
// a typed path and Return, over the picture and with the keyboard; the list
// is hidden whenever the dialog hides, and hidden again should it show up
// later. Whether the list is up when Return comes depends on how fast the
// folder loaded, so Return on a list where nothing is chosen opens the typed
// path at once, as it does without the list. Named pipes, sockets and devices
// are neither listed nor accepted, since opening one could block the reader.
#include "QtOpenDialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>

#include <AppDefs.h>
#include <Entry.h>
#include <Message.h>

#include <sys/stat.h>

#include "FilePanelCore.h"

namespace quilvex_platform {

namespace {

bool IsPlainFileOrDirectory(const QString& path)
{
	struct stat status;
	if (stat(QFile::encodeName(path).constData(), &status) != 0)
		return true;
	return S_ISREG(status.st_mode) || S_ISDIR(status.st_mode);
}

} // namespace

QtOpenDialog::QtOpenDialog(std::shared_ptr<FilePanelCore> panel)
    : fPanel(std::move(panel)), fClosing(false)
{
	setOption(QFileDialog::DontUseNativeDialog);
	setAcceptMode(QFileDialog::AcceptOpen);
	setFileMode(QFileDialog::ExistingFile);
	// Without QDir::System the list holds no pipes, sockets, devices or
	// broken links.
	setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
	setDirectory(QDir::currentPath());
	setWindowModality(Qt::ApplicationModal);

	for (QCompleter* completer : findChildren<QCompleter*>()) {
		if (completer->popup() != nullptr)
			completer->popup()->installEventFilter(this);
	}
	connect(this, &QFileDialog::fileSelected, this,
	        [this](const QString& path) { _SendChosen(path); });
	connect(this, &QDialog::finished, this, [this](int) {
		_HidePopups();
		// Without a window manager nobody else gives the keyboard back.
		if (fReturnFocusTo != nullptr)
			fReturnFocusTo->activateWindow();
		fPanel->showing = false;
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
	fReturnFocusTo = QApplication::activeWindow();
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
	const QStringList files = selectedFiles();
	for (const QString& file : files) {
		if (!IsPlainFileOrDirectory(file))
			return;
	}
	QFileDialog::accept();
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

void QtOpenDialog::_HidePopups()
{
	for (QCompleter* completer : findChildren<QCompleter*>()) {
		if (completer->popup() != nullptr)
			completer->popup()->hide();
	}
}

} // namespace quilvex_platform
