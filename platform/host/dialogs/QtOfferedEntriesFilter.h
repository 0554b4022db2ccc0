// The open dialog's list without the entries that it never offers: the model
// below lists every kind of entry, so that a typed path to a pipe or a
// character device reaches the dialog's check and gets its answer.
#ifndef QUILVEX_PLATFORM_QT_OFFERED_ENTRIES_FILTER_H
#define QUILVEX_PLATFORM_QT_OFFERED_ENTRIES_FILTER_H

#include <QSortFilterProxyModel>

namespace quilvex_platform {

class QtOfferedEntriesFilter : public QSortFilterProxyModel
{
public:
	using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
	bool filterAcceptsRow(int sourceRow,
	                      const QModelIndex& sourceParent) const override;
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_QT_OFFERED_ENTRIES_FILTER_H
