// A handler passes the messages it does not take on along its chain.
#include <Handler.h>

#include <Looper.h>

#include "ProgrammingError.h"

BHandler::BHandler(const char* name)
    : fName(name != nullptr ? name : ""), fLooper(nullptr),
      fNextHandler(nullptr)
{
}

BHandler::~BHandler()
{
	// The handler may go from any thread: it leaves its looper's list under
	// the looper's lock.
	if (fLooper == nullptr || fLooper == this)
		return;
	BLooper* looper = fLooper;
	if (looper->Lock()) {
		looper->RemoveHandler(this);
		looper->Unlock();
	}
}

void BHandler::MessageReceived(BMessage* message)
{
	// The platform hands an unhandled message to the next handler; the end
	// of the chain drops it.
	if (fNextHandler != nullptr)
		fNextHandler->MessageReceived(message);
}

BLooper* BHandler::Looper() const
{
	return fLooper;
}

const char* BHandler::Name() const
{
	return fName.c_str();
}

void BHandler::SetNextHandler(BHandler* handler)
{
	if (fLooper != nullptr && !fLooper->IsLocked())
		quilvex_platform::ProgrammingError(
		    "BHandler::SetNextHandler() needs the looper locked");
	fNextHandler = handler;
}

BHandler* BHandler::NextHandler() const
{
	return fNextHandler;
}
