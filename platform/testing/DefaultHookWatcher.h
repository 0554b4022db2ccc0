// A next handler that tells what a view's default hooks hand on, the keys
// that its KeyDown does not take and the messages that its MessageReceived
// does not take, and hands them on along the chain as before.
#ifndef DEFAULT_HOOK_WATCHER_H
#define DEFAULT_HOOK_WATCHER_H

#include <Handler.h>

#include <functional>
#include <string>

class BMessage;
class BView;

namespace quilvex_testing {

class DefaultHookWatcher : public BHandler
{
public:
	typedef std::function<void(BView* view, const std::string& bytes)>
	    KeyObserver;
	typedef std::function<void(BView* view, const BMessage& message)>
	    MessageObserver;

	// With the view's window locked. The observers run in the window's
	// thread; the watcher stays until the window is gone.
	DefaultHookWatcher(BView* view, KeyObserver keys,
	                   MessageObserver messages = nullptr);

	void MessageReceived(BMessage* message) override;

private:
	BView* fView;
	KeyObserver fKeys;
	MessageObserver fMessages;
};

} // namespace quilvex_testing

#endif // DEFAULT_HOOK_WATCHER_H
