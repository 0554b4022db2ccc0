// What a file panel shares with its dialog in the host: the target, and
// whether the panel still exists to send to it.
#ifndef QUILVEX_PLATFORM_FILE_PANEL_CORE_H
#define QUILVEX_PLATFORM_FILE_PANEL_CORE_H

#include <atomic>
#include <mutex>

#include <Message.h>
#include <Messenger.h>

namespace quilvex_platform {

struct FilePanelCore
{
	explicit FilePanelCore(const BMessenger& target) : fTarget(target) {}

	// Sends to the target unless the panel has been deleted.
	void Send(BMessage& message)
	{
		std::lock_guard<std::mutex> guard(fMutex);
		if (!fDeleted)
			fTarget.SendMessage(&message);
	}

	void MarkDeleted()
	{
		std::lock_guard<std::mutex> guard(fMutex);
		fDeleted = true;
	}

	// Set by the host whenever its dialog shows or hides.
	std::atomic<bool> showing{false};

private:
	std::mutex fMutex;
	BMessenger fTarget;
	bool fDeleted = false;
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_FILE_PANEL_CORE_H
