// The application's windows, in the order they were created.
#ifndef QUILVEX_PLATFORM_WINDOW_REGISTRY_H
#define QUILVEX_PLATFORM_WINDOW_REGISTRY_H

#include <memory>
#include <vector>

#include <SupportDefs.h>

#include "WindowCore.h"

class BWindow;

namespace quilvex_platform {

void RegisterWindow(BWindow* window, std::shared_ptr<WindowCore> core);
void UnregisterWindow(BWindow* window);
// Null once the window is gone.
std::shared_ptr<WindowCore> FindWindowCore(const BWindow* window);
std::vector<BWindow*> Windows();

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_WINDOW_REGISTRY_H
