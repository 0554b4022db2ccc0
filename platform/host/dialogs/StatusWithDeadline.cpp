// Each question runs in a thread of its own, which ends once the file
// system answers, however late; a question that is left waiting holds
// nothing but its own thread and the answer it will drop.
#include "StatusWithDeadline.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

namespace quilvex_platform {

namespace {

// Long beyond what a local disk or a working network mount takes, short
// enough that a person hardly waits.
const std::chrono::milliseconds kDeadline(300);

struct Question
{
	std::mutex mutex;
	std::condition_variable answered;
	bool done = false;
	EntryStatus answer;
};

// The questions still waiting for their file system, by path and kind.
// Never destroyed: a thread may still be waiting when the process ends.
struct WaitingQuestions
{
	std::mutex mutex;
	std::set<std::pair<std::string, StatusFollows>> entries;
};

WaitingQuestions& TheWaitingQuestions()
{
	static WaitingQuestions* waiting = new WaitingQuestions;
	return *waiting;
}

} // namespace

EntryStatus StatusWithDeadline(const std::string& path, StatusFollows follows)
{
	WaitingQuestions& waiting = TheWaitingQuestions();
	std::pair<std::string, StatusFollows> key(path, follows);
	{
		std::lock_guard<std::mutex> guard(waiting.mutex);
		if (waiting.entries.count(key) != 0)
			return EntryStatus();
		waiting.entries.insert(key);
	}
	auto question = std::make_shared<Question>();
	try {
		std::thread([question, key, &waiting] {
			EntryStatus answer = StatusNow(key.first, key.second);
			{
				std::lock_guard<std::mutex> guard(waiting.mutex);
				waiting.entries.erase(key);
			}
			std::lock_guard<std::mutex> guard(question->mutex);
			question->answer = answer;
			question->done = true;
			question->answered.notify_all();
		}).detach();
	} catch (const std::system_error&) {
		// No thread can be had (tight memory): the question is asked here,
		// as it would be without a deadline.
		{
			std::lock_guard<std::mutex> guard(waiting.mutex);
			waiting.entries.erase(key);
		}
		return StatusNow(path, follows);
	}
	std::unique_lock<std::mutex> guard(question->mutex);
	question->answered.wait_for(guard, kDeadline,
	                            [&] { return question->done; });
	return question->done ? question->answer : EntryStatus();
}

} // namespace quilvex_platform
