// The watcher sits between the view and the handler that came after it, in
// the view's window, as any handler that a program adds there.
#include "DefaultHookWatcher.h"

#include <AppDefs.h>
#include <Message.h>
#include <View.h>
#include <Window.h>

namespace quilvex_testing {

DefaultHookWatcher::DefaultHookWatcher(BView* view, KeyObserver keys,
                                       MessageObserver messages)
    : BHandler("default hook watcher"), fView(view), fKeys(std::move(keys)),
      fMessages(std::move(messages))
{
	SetNextHandler(view->NextHandler());
	if (BWindow* window = view->Window())
		window->AddHandler(this);
	view->SetNextHandler(this);
}

void DefaultHookWatcher::MessageReceived(BMessage* message)
{
	if (message->what == B_KEY_DOWN) {
		// Each byte is a field of its own: the string ends at a zero byte.
		std::string bytes;
		int32 byte;
		for (int32 i = 0; message->FindInt32("byte", i, &byte) == B_OK; i++)
			bytes.push_back(static_cast<char>(byte));
		if (fKeys)
			fKeys(fView, bytes);
	} else if (fMessages) {
		fMessages(fView, *message);
	}
	BHandler::MessageReceived(message);
}

} // namespace quilvex_testing
