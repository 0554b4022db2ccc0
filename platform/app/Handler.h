// A handler: receives messages in the thread of the looper it belongs to.
#ifndef _HANDLER_H
#define _HANDLER_H

#include <string>

#include <SupportDefs.h>

class BLooper;
class BMessage;

class BHandler
{
public:
	explicit BHandler(const char* name = nullptr);
	virtual ~BHandler();

	BHandler(const BHandler&) = delete;
	BHandler& operator=(const BHandler&) = delete;

	// A message that no handler took passes on to the next handler; at the
	// end of the chain it is dropped.
	virtual void MessageReceived(BMessage* message);

	BLooper* Looper() const;
	const char* Name() const;
	void SetNextHandler(BHandler* handler);
	BHandler* NextHandler() const;

private:
	friend class BLooper;

	std::string fName;
	BLooper* fLooper;
	BHandler* fNextHandler;
};

#endif // _HANDLER_H
