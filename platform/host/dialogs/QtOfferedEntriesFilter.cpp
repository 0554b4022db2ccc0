// Files and folders pass on what the model already knows; only the rare
// entries that are neither are judged again, to tell a disk from a pipe, and
// off this thread: the rows they stand for are filtered again once their
// verdicts have come.
#include "QtOfferedEntriesFilter.h"

#include <QFile>
#include <QFileSystemModel>

#include "EntryStatus.h"
#include "ListedEntryJudge.h"

namespace quilvex_platform {

QtOfferedEntriesFilter::QtOfferedEntriesFilter(QObject* parent)
    : QSortFilterProxyModel(parent)
{
	// Called in the judging thread: only posts to this one.
	fJudge = std::make_unique<ListedEntryJudge>(StatusNow, [this] {
		QMetaObject::invokeMethod(
		    this, [this] { _ShowVerdicts(); }, Qt::QueuedConnection);
	});
}

QtOfferedEntriesFilter::~QtOfferedEntriesFilter()
{
	// First, so that nothing is posted to a filter that is going.
	fJudge.reset();
}

void QtOfferedEntriesFilter::BeginJudging()
{
	if (fJudge->Begin())
		invalidateRowsFilter();
}

void QtOfferedEntriesFilter::EndJudging()
{
	fJudge->End();
}

bool QtOfferedEntriesFilter::IsSettled() const
{
	return fJudge->IsSettled();
}

void QtOfferedEntriesFilter::sort(int column, Qt::SortOrder order)
{
	if (sourceModel() != nullptr)
		sourceModel()->sort(column, order);
}

void QtOfferedEntriesFilter::setSourceModel(QAbstractItemModel* model)
{
	// Connected before the filter's own handlers, which filter again.
	if (model != nullptr) {
		connect(model, &QAbstractItemModel::dataChanged, this,
		        [this](const QModelIndex& top, const QModelIndex& bottom) {
			        _Forget(top.parent(), top.row(), bottom.row());
		        });
		connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
		        &QtOfferedEntriesFilter::_Forget);
	}
	QSortFilterProxyModel::setSourceModel(model);
}

bool QtOfferedEntriesFilter::filterAcceptsRow(
    int sourceRow, const QModelIndex& sourceParent) const
{
	auto* model = qobject_cast<QFileSystemModel*>(sourceModel());
	if (model == nullptr)
		return true;
	QModelIndex index = model->index(sourceRow, 0, sourceParent);
	// As the model's thread found it: its answers are kept.
	QFileInfo info = model->fileInfo(index);
	if (info.isFile() || info.isDir())
		return true;
	std::optional<EntryKind> kind =
	    fJudge->KindOf(QFile::encodeName(model->filePath(index)).toStdString());
	return kind == EntryKind::kOffered || kind == EntryKind::kFolder;
}

void QtOfferedEntriesFilter::_Forget(const QModelIndex& parent, int first,
                                     int last)
{
	auto* model = qobject_cast<QFileSystemModel*>(sourceModel());
	if (model == nullptr)
		return;
	for (int row = first; row <= last; row++) {
		fJudge->Forget(
		    QFile::encodeName(model->filePath(model->index(row, 0, parent)))
		        .toStdString());
	}
}

void QtOfferedEntriesFilter::_ShowVerdicts()
{
	if (fJudge->TakeNews())
		invalidateRowsFilter();
}

} // namespace quilvex_platform
