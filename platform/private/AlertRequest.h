// An alert on its way to the host, and the answer that Go() waits for.
#ifndef QUILVEX_PLATFORM_ALERT_REQUEST_H
#define QUILVEX_PLATFORM_ALERT_REQUEST_H

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include <InterfaceDefs.h>

namespace quilvex_platform {

struct AlertRequest
{
	std::string title;
	std::string text;
	std::vector<std::string> buttons;
	button_width width = B_WIDTH_AS_USUAL;
	alert_type type = B_EMPTY_ALERT;

	// The host's thread, once a button is pressed.
	void Answer(int32 index)
	{
		std::lock_guard<std::mutex> guard(fMutex);
		fPressed = index;
		fAnswered.notify_all();
	}

	int32 WaitForAnswer()
	{
		std::unique_lock<std::mutex> guard(fMutex);
		fAnswered.wait(guard, [&] { return fPressed >= 0; });
		return fPressed;
	}

private:
	std::mutex fMutex;
	std::condition_variable fAnswered;
	int32 fPressed = -1;
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_ALERT_REQUEST_H
