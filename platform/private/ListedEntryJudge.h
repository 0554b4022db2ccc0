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
	// judged is called in the judging thread when a verdict has come in and
	// the verdicts before it have been taken (TakeNews); it must not wait.
	ListedEntryJudge(StatusQuestion ask, std::function<void()> judged);
	// Never waits for a question that the file system has not answered yet:
	// its thread drops the answer whenever it comes, and ends.
	~ListedEntryJudge();

	ListedEntryJudge(const ListedEntryJudge&) = delete;
	ListedEntryJudge& operator=(const ListedEntryJudge&) = delete;

	// Judging begins: entries asked about are put to the file system.
	void Begin();
	// Judging ends: the questions not yet asked are dropped, the answer to
	// the one being asked will be, and every verdict is forgotten, for the
	// folder may change unwatched meanwhile.
	void End();

	// The entry's kind once it has been judged. Otherwise nothing, and the
	// entry is put in line to be judged (once) while judging goes on.
	std::optional<EntryKind> KindOf(const std::string& path);

	// True when verdicts have come in since the last call.
	bool TakeNews();
	// No entry waits to be judged, and every verdict has been taken.
	bool IsSettled() const;

private:
	struct State;
	// The judging thread's life.
	static void _Judge(std::shared_ptr<State> state);

	std::shared_ptr<State> fState;
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_LISTED_ENTRY_JUDGE_H
