// A messenger holds its looper's token, never a pointer to the looper, so
// that sending after the looper is gone fails instead of touching it.
#include <Messenger.h>

#include <Handler.h>
#include <Looper.h>
#include <Message.h>

#include "LooperRegistry.h"

// Resolves a handler or looper to a registry token once, at construction, and turns the token back
// into a shared looper core to post a message or test validity. Both sends end in that core's
// queue, which receives the handler pointer along with the message. A messenger made without a
// target keeps kNoLooperToken and a null handler.
BMessenger::BMessenger()
    : fHandler(nullptr), fLooperToken(quilvex_platform::kNoLooperToken)
{
}

BMessenger::BMessenger(const BHandler* handler, const BLooper* looper,
                       status_t* result)
    : fHandler(nullptr), fLooperToken(quilvex_platform::kNoLooperToken)
{
	status_t status = B_OK;
	if (handler != nullptr) {
		const BLooper* handlerLooper = handler->Looper();
		if (handlerLooper == nullptr ||
		    (looper != nullptr && looper != handlerLooper)) {
			status = B_BAD_VALUE;
		} else {
			looper = handlerLooper;
			// A looper passed as its own handler leaves fHandler null, the same target as passing
			// the looper alone.
			if (handler != looper)
				fHandler = const_cast<BHandler*>(handler);
		}
	} else if (looper == nullptr)
		status = B_BAD_VALUE;

	if (status == B_OK) {
		fLooperToken = quilvex_platform::FindLooperToken(looper);
		if (fLooperToken == quilvex_platform::kNoLooperToken) {
			// A failed construction thus leaves the same state as the default constructor.
			fHandler = nullptr;
			status = B_BAD_VALUE;
		}
	}
	if (result != nullptr)
		*result = status;
}

BMessenger::BMessenger(const BMessenger& other) = default;

BMessenger& BMessenger::operator=(const BMessenger& other) = default;

BMessenger::~BMessenger() {}

status_t BMessenger::SendMessage(uint32 command) const
{
	BMessage message(command);
	return SendMessage(&message);
}

status_t BMessenger::SendMessage(BMessage* message) const
{
	if (message == nullptr)
		return B_BAD_VALUE;
	std::shared_ptr<quilvex_platform::LooperCore> core =
	    quilvex_platform::FindLooperCore(fLooperToken);
	// The shared pointer keeps the core alive through Post(), even if the looper goes meanwhile.
	if (core == nullptr || !core->queue.Post(*message, fHandler))
		return B_BAD_PORT_ID;
	return B_OK;
}

bool BMessenger::IsValid() const
{
	std::shared_ptr<quilvex_platform::LooperCore> core =
	    quilvex_platform::FindLooperCore(fLooperToken);
	return core != nullptr && !core->queue.IsClosed();
}
