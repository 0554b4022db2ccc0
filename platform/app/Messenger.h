// A messenger: an address for a handler in a looper, which stays safe to
// use after the looper is gone.
#ifndef _MESSENGER_H
#define _MESSENGER_H

#include <SupportDefs.h>

class BHandler;
class BLooper;
class BMessage;

class BMessenger
{
public:
	BMessenger();
	// Aimed at the handler in its looper, or at the looper itself when the
	// handler is null. B_BAD_VALUE in result when neither gives a looper.
	BMessenger(const BHandler* handler, const BLooper* looper = nullptr,
	           status_t* result = nullptr);
	BMessenger(const BMessenger& other);
	BMessenger& operator=(const BMessenger& other);
	~BMessenger();

	// B_BAD_PORT_ID once the target's looper is gone.
	status_t SendMessage(uint32 command) const;
	status_t SendMessage(BMessage* message) const;
	bool IsValid() const;

private:
	BHandler* fHandler;
	int64 fLooperToken;
};

#endif // _MESSENGER_H
