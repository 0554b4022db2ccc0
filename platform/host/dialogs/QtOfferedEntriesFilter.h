// The open dialog's list without the entries that it never offers: the model
// below lists every kind of entry, so that a typed path to a pipe or a
// character device reaches the dialog's check and gets its answer. Nothing
// here asks the file system: files and folders are told by what the model's
// own thread learnt of them, and the rare entries that are neither are
// judged in a thread of the filter's, each row showing once its answer has
// come.
#ifndef QUILVEX_PLATFORM_QT_OFFERED_ENTRIES_FILTER_H
#define QUILVEX_PLATFORM_QT_OFFERED_ENTRIES_FILTER_H

#include <QSortFilterProxyModel>

#include <memory>

namespace quilvex_platform {

class ListedEntryJudge;

class QtOfferedEntriesFilter : public QSortFilterProxyModel
{
public:
	explicit QtOfferedEntriesFilter(QObject* parent);
	~QtOfferedEntriesFilter() override;

	// While the dialog shows; afterwards nothing is asked.
	void BeginJudging();
	void EndJudging();
	// Every listed entry's kind is known and shown.
	bool IsSettled() const;

	// The model below sorts, and the rows keep its order: sorting them here
	// as well would sort each row that comes in anew, which for a folder of
	// 100,000 entries held the host's thread for seconds.
	void sort(int column, Qt::SortOrder order) override;
	// The verdict on an entry that the model finds changed or gone is
	// forgotten before the row is filtered again.
	void setSourceModel(QAbstractItemModel* model) override;

protected:
	bool filterAcceptsRow(int sourceRow,
	                      const QModelIndex& sourceParent) const override;

private:
	void _ShowVerdicts();
	void _Forget(const QModelIndex& parent, int first, int last);

	std::unique_ptr<ListedEntryJudge> fJudge;
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_QT_OFFERED_ENTRIES_FILTER_H
