// One thread asks, one entry at a time, and only while judging goes on; it
// ends once judging has ended and it has no question left. A thread still
// waiting for an answer when judging ends leaves once the answer comes, and
// the next judging has a thread of its own: an entry whose file system fell
// silent holds up no other. Whatever it
// learns is kept under one lock with the line of entries still to judge,
// until the entry is forgotten.
#include "ListedEntryJudge.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace quilvex_platform {

struct ListedEntryJudge::State
{
	explicit State(StatusQuestion question) : ask(std::move(question)) {}

	const StatusQuestion ask;
	std::mutex mutex;
	std::condition_variable work;
	std::function<void()> judged;
	bool judging = false;
	// The judge is gone; its thread leaves at its next look.
	bool gone = false;
	// A thread judges, or will look for work before it leaves.
	bool threadRuns = false;
	// The judging thread waits for an answer.
	bool asking = false;
	// Counts the ends of judging, so that a late answer from before an end
	// is told from one that is still wanted.
	uint64_t round = 0;
	std::deque<std::string> waiting;
	// The entries waiting, and the one being asked about.
	std::unordered_set<std::string> unjudged;
	std::unordered_map<std::string, EntryKind> verdicts;
	// Entries were still unjudged when judging last ended.
	bool leftUnjudged = false;
	bool news = false;
	// judged has been called for news not yet taken.
	bool told = false;
};

ListedEntryJudge::ListedEntryJudge(StatusQuestion ask,
                                   std::function<void()> judged)
    : fState(std::make_shared<State>(std::move(ask)))
{
	fState->judged = std::move(judged);
}

ListedEntryJudge::~ListedEntryJudge()
{
	std::lock_guard<std::mutex> guard(fState->mutex);
	fState->gone = true;
	fState->judged = nullptr;
	fState->waiting.clear();
	fState->work.notify_all();
}

bool ListedEntryJudge::Begin()
{
	std::lock_guard<std::mutex> guard(fState->mutex);
	fState->judging = true;
	bool leftUnjudged = fState->leftUnjudged;
	fState->leftUnjudged = false;
	return leftUnjudged;
}

void ListedEntryJudge::End()
{
	std::lock_guard<std::mutex> guard(fState->mutex);
	fState->judging = false;
	fState->round++;
	fState->waiting.clear();
	fState->leftUnjudged = fState->leftUnjudged || !fState->unjudged.empty();
	fState->unjudged.clear();
	// The thread that waits for an answer leaves once it comes.
	if (fState->asking) {
		fState->asking = false;
		fState->threadRuns = false;
	}
	fState->work.notify_all();
}

std::optional<EntryKind> ListedEntryJudge::KindOf(const std::string& path)
{
	std::lock_guard<std::mutex> guard(fState->mutex);
	auto found = fState->verdicts.find(path);
	if (found != fState->verdicts.end())
		return found->second;
	if (!fState->judging || fState->unjudged.count(path) != 0)
		return std::nullopt;
	if (!fState->threadRuns) {
		try {
			std::thread(_Judge, fState).detach();
		} catch (const std::system_error&) {
			// No thread can be had (tight memory): the entry stays unjudged,
			// and is asked about again when it is next looked at.
			return std::nullopt;
		}
		fState->threadRuns = true;
	}
	fState->unjudged.insert(path);
	fState->waiting.push_back(path);
	fState->work.notify_one();
	return std::nullopt;
}

void ListedEntryJudge::Forget(const std::string& path)
{
	std::lock_guard<std::mutex> guard(fState->mutex);
	fState->verdicts.erase(path);
}

bool ListedEntryJudge::TakeNews()
{
	std::lock_guard<std::mutex> guard(fState->mutex);
	bool news = fState->news;
	fState->news = false;
	fState->told = false;
	return news;
}

bool ListedEntryJudge::IsSettled() const
{
	std::lock_guard<std::mutex> guard(fState->mutex);
	return fState->unjudged.empty() && !fState->news;
}

void ListedEntryJudge::_Judge(std::shared_ptr<State> state)
{
	std::unique_lock<std::mutex> lock(state->mutex);
	for (;;) {
		state->work.wait(lock, [&] {
			return state->gone || !state->judging || !state->waiting.empty();
		});
		if (state->gone || state->waiting.empty()) {
			state->threadRuns = false;
			return;
		}
		std::string path = std::move(state->waiting.front());
		state->waiting.pop_front();
		uint64_t round = state->round;
		state->asking = true;
		lock.unlock();
		EntryKind kind = JudgeEntry(path, state->ask).kind;
		lock.lock();
		// Judging ended meanwhile: the answer is dropped, and any later
		// judging has another thread.
		if (state->round != round)
			return;
		state->asking = false;
		state->unjudged.erase(path);
		state->verdicts[std::move(path)] = kind;
		if (kind != EntryKind::kOffered && kind != EntryKind::kFolder)
			continue;
		state->news = true;
		if (!state->told && state->judged) {
			state->told = true;
			state->judged();
		}
	}
}

} // namespace quilvex_platform
