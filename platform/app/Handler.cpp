// A handler passes the messages it does not take on along its chain.
#include <Handler.h>

#include <Looper.h>

BHandler::BHandler(const char* name)
    : fName(name != nullptr ? name : ""), fLooper(nullptr),
      fNextHandler(nullptr)
{
}

BHandler::~BHandler()
{
	if (fLooper != nullptr && fLooper != this)
		fLooper->RemoveHandler(this);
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
	fNextHandler = handler;
}

BHandler* BHandler::NextHandler() const
{
	return fNextHandler;
}
