// Files and folders pass on what the model already knows; only the rare
// entries that are neither are looked at again, to tell a disk from a pipe.
#include "QtOfferedEntriesFilter.h"

#include <QFile>
#include <QFileSystemModel>

#include "OfferedEntryRule.h"
#include "StatusWithDeadline.h"

namespace quilvex_platform {

bool QtOfferedEntriesFilter::filterAcceptsRow(
    int sourceRow, const QModelIndex& sourceParent) const
{
	auto* model = qobject_cast<QFileSystemModel*>(sourceModel());
	if (model == nullptr)
		return true;
	QModelIndex index = model->index(sourceRow, 0, sourceParent);
	QFileInfo info = model->fileInfo(index);
	if (info.isFile() || info.isDir())
		return true;
	EntryKind kind =
	    JudgeEntry(QFile::encodeName(info.absoluteFilePath()).toStdString(),
	               StatusWithDeadline)
	        .kind;
	return kind == EntryKind::kOffered || kind == EntryKind::kFolder;
}

} // namespace quilvex_platform
