// The observers that the testing seam sets on the default hooks of views.
#ifndef QUILVEX_PLATFORM_TESTING_HOOKS_H
#define QUILVEX_PLATFORM_TESTING_HOOKS_H

#include <functional>
#include <string>

class BMessage;
class BView;

namespace quilvex_platform {

typedef std::function<void(BView* view, const std::string& bytes)>
    KeyDownObserver;
typedef std::function<void(BView* view, const BMessage& message)>
    MessageObserver;

void SetDefaultKeyDownObserver(KeyDownObserver observer);
void SetDefaultMessageObserver(MessageObserver observer);
void ObserveDefaultKeyDown(BView* view, const std::string& bytes);
void ObserveDefaultMessage(BView* view, const BMessage& message);

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_TESTING_HOOKS_H
