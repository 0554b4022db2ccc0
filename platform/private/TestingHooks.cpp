// The observers of the default hooks, kept under a mutex since views call
// them in their windows' threads.
#include "TestingHooks.h"

#include <mutex>

namespace quilvex_platform {

namespace {

std::mutex sMutex;
KeyDownObserver sKeyDownObserver;
MessageObserver sMessageObserver;

} // namespace

void SetDefaultKeyDownObserver(KeyDownObserver observer)
{
	std::lock_guard<std::mutex> guard(sMutex);
	sKeyDownObserver = std::move(observer);
}

void SetDefaultMessageObserver(MessageObserver observer)
{
	std::lock_guard<std::mutex> guard(sMutex);
	sMessageObserver = std::move(observer);
}

void ObserveDefaultKeyDown(BView* view, const std::string& bytes)
{
	KeyDownObserver observer;
	{
		std::lock_guard<std::mutex> guard(sMutex);
		observer = sKeyDownObserver;
	}
	if (observer)
		observer(view, bytes);
}

void ObserveDefaultMessage(BView* view, const BMessage& message)
{
	MessageObserver observer;
	{
		std::lock_guard<std::mutex> guard(sMutex);
		observer = sMessageObserver;
	}
	if (observer)
		observer(view, message);
}

} // namespace quilvex_platform
