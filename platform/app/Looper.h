// A looper: a thread, a message queue and a recursive lock that whoever uses
// the looper's handlers from another thread must hold.
#ifndef _LOOPER_H
#define _LOOPER_H

#include <Handler.h>
#include <SupportDefs.h>

class BMessage;

namespace quilvex_platform {
struct LooperState;
}

class BLooper : public BHandler
{
public:
	explicit BLooper(const char* name = nullptr);
	virtual ~BLooper();

	// Starts the looper's thread and unlocks the looper; the creating thread
	// holds the lock until then.
	virtual thread_id Run();
	// Ends the looper: called with the looper locked, it ends the thread and
	// deletes the looper. It does not return when called from the looper's
	// own thread.
	virtual void Quit();
	virtual bool QuitRequested();

	// Blocks until the lock is had; false once the looper is gone.
	bool Lock();
	void Unlock();
	bool IsLocked() const;

	// Queue a message for the looper's thread; the looper copies it.
	status_t PostMessage(uint32 command);
	status_t PostMessage(BMessage* message, BHandler* handler = nullptr);

	virtual void DispatchMessage(BMessage* message, BHandler* handler);
	void MessageReceived(BMessage* message) override;

	void AddHandler(BHandler* handler);
	bool RemoveHandler(BHandler* handler);
	// The message being dispatched, or null outside a dispatch.
	BMessage* CurrentMessage() const;

protected:
	quilvex_platform::LooperState* fLooperState;
};

#endif // _LOOPER_H
