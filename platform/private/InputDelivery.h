// A window hands the keys it is sent to its focus view and a click to the
// view under it.
#ifndef QUILVEX_PLATFORM_INPUT_DELIVERY_H
#define QUILVEX_PLATFORM_INPUT_DELIVERY_H

#include <vector>

class BMessage;
class BView;

namespace quilvex_platform {

struct WindowCore;

// Nothing is delivered without a focus view.
void DeliverKeyDown(BView* focus, const WindowCore& core,
                    const BMessage& message);
// The views in the order they were added; the one added last is on top.
void DeliverMouseDown(const std::vector<BView*>& views,
                      const BMessage& message);

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_INPUT_DELIVERY_H
