// Icons and type names for the open dialog's list taken from an entry's name
// and kind alone. Qt's own provider asks the MIME database, which opens each
// listed file and reads its first bytes in the GUI thread: a file whose read
// never answers (a FIFO appearing under a listed name, /proc/kmsg, a stalled
// network file) would freeze the whole viewer.
#ifndef QUILVEX_PLATFORM_QT_ENTRY_KIND_ICON_PROVIDER_H
#define QUILVEX_PLATFORM_QT_ENTRY_KIND_ICON_PROVIDER_H

#include <QFileIconProvider>
#include <QHash>

#include <mutex>

namespace quilvex_platform {

class QtEntryKindIconProvider : public QFileIconProvider
{
public:
	using QFileIconProvider::icon;
	QIcon icon(const QFileInfo& info) const override;
	QString type(const QFileInfo& info) const override;

private:
	// The type of a file whose name ends in "." and the ending; "File" for
	// a name without one.
	QString _TypeOfEnding(const QString& ending) const;

	// Asked from Qt's threads as well as the host's.
	mutable std::mutex fTypesMutex;
	mutable QHash<QString, QString> fTypes;
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_QT_ENTRY_KIND_ICON_PROVIDER_H
