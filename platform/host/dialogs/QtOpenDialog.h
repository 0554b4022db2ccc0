// A file panel's dialog: Qt's own open dialog for one existing file, which
// sends the panel's messages and leaves nothing of itself on screen when it
// closes.
#ifndef QUILVEX_PLATFORM_QT_OPEN_DIALOG_H
#define QUILVEX_PLATFORM_QT_OPEN_DIALOG_H

#include <QFileDialog>

#include <memory>

class QFileSystemModel;

namespace quilvex_platform {

struct FilePanelCore;
class QtOfferedEntriesFilter;

class QtOpenDialog : public QFileDialog
{
public:
	explicit QtOpenDialog(std::shared_ptr<FilePanelCore> panel);

	// Shows the dialog, or brings it to the front when it shows already.
	void Present();
	// Closes it without a message: the panel is being deleted.
	void Close();
	// The dialog, or a path-completion list of it, is on screen.
	bool IsOnScreen() const;
	// Every listed entry's kind is known, and the list shows what it offers.
	bool IsListingSettled() const;

	void accept() override;

protected:
	bool eventFilter(QObject* watched, QEvent* event) override;

private:
	void _SendChosen(const QString& path);
	// The path that Open or Return stands for; empty when there is none.
	QString _ChosenPath() const;
	// The typed path as the dialog reads it: from its folder, or from home.
	QString _Resolve(const QString& typed) const;
	void _Answer(const QString& message);
	void _Watch(bool watching);
	void _HidePopups();

	std::shared_ptr<FilePanelCore> fPanel;
	bool fClosing;
	QFileSystemModel* fModel;
	QtOfferedEntriesFilter* fFilter;
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_QT_OPEN_DIALOG_H
