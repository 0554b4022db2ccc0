// The kinds of the entries that an open panel lists, judged in a thread of
// its own: a file system may take as long as it likes to give an entry's
// status, and the thread that shows the panel must never wait for one.
#ifndef QUILVEX_PLATFORM_LISTED_ENTRY_JUDGE_H
#define QUILVEX_PLATFORM_LISTED_ENTRY_JUDGE_H

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "OfferedEntryRule.h"

namespace quilvex_platform {

class ListedEntryJudge
{
public:
	// judged is called in the judging thread when an entry has been judged
	// offered or a folder, and the news before it have been taken
	// (TakeNews); it must not wait.
	ListedEntryJudge(StatusQuestion ask, std::function<void()> judged);
	// Never waits for a question that the file system has not answered yet:
	// its thread drops the answer whenever it comes, and ends.
	~ListedEntryJudge();

	ListedEntryJudge(const ListedEntryJudge&) = delete;
	ListedEntryJudge& operator=(const ListedEntryJudge&) = delete;

	// Judging begins: entries asked about are put to the file system. True
	// when entries were left unjudged at the last end, to be asked about
	// again.
	bool Begin();
	// Judging ends: the questions not yet asked are dropped, and so will be
	// the answer to the one being asked. The verdicts stay.
	void End();

	// The entry's kind once it has been judged. Otherwise nothing, and the
	// entry is put in line to be judged (once) while judging goes on.
	std::optional<EntryKind> KindOf(const std::string& path);
	// The entry has changed or gone: its verdict no longer holds.
	void Forget(const std::string& path);

	// True when an entry has been judged offered or a folder since the last
	// call: the entries of other kinds are not shown, judged or not.
	bool TakeNews();
	// No entry waits to be judged, and every news has been taken.
	bool IsSettled() const;

private:
	struct State;
	// The judging thread's life.
	static void _Judge(std::shared_ptr<State> state);

	std::shared_ptr<State> fState;
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_LISTED_ENTRY_JUDGE_H
