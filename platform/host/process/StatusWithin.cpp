// The question runs in a thread of its own, which ends once the file system
// answers, however late; a question left waiting holds nothing but its own
// thread and the answer that it will drop.
#include "StatusWithin.h"

#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace quilvex_platform {

namespace {

struct Question
{
	explicit Question(const std::string& path) : path(path) {}

	const std::string path;
	std::mutex mutex;
	std::condition_variable answered;
	bool done = false;
	struct stat status = {};
	int error = 0;
};

void Ask(Question& question)
{
	struct stat status = {};
	int error = stat(question.path.c_str(), &status) == 0 ? 0 : errno;
	std::lock_guard<std::mutex> guard(question.mutex);
	question.status = status;
	question.error = error;
	question.done = true;
	question.answered.notify_all();
}

} // namespace

bool StatusWithin(const std::string& path, std::chrono::milliseconds wait,
                  struct stat* status, int* error)
{
	auto question = std::make_shared<Question>(path);
	try {
		std::thread([question] { Ask(*question); }).detach();
	} catch (const std::system_error&) {
		// No thread can be had (tight memory): the question is asked here,
		// as it would be without a deadline.
		Ask(*question);
	}
	std::unique_lock<std::mutex> guard(question->mutex);
	if (!question->answered.wait_for(guard, wait,
	                                 [&] { return question->done; }))
		return false;
	*status = question->status;
	*error = question->error;
	return true;
}

} // namespace quilvex_platform
