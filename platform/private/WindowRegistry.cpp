// The window registry: a list of pairs under a mutex.
#include "WindowRegistry.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace quilvex_platform {

namespace {

// Keeps each window's address beside its shared core in a vector, whose order is the order of
// registration that Windows() returns. Lookups scan it linearly under the mutex and compare
// addresses without touching the window.
struct Registry
{
	std::mutex mutex;
	std::vector<std::pair<BWindow*, std::shared_ptr<WindowCore>>> windows;
};

Registry& TheRegistry()
{
	// Left allocated until the process ends, so late threads can still use it.
	static Registry* registry = new Registry;
	return *registry;
}

} // namespace

void RegisterWindow(BWindow* window, std::shared_ptr<WindowCore> core)
{
	Registry& registry = TheRegistry();
	std::lock_guard<std::mutex> guard(registry.mutex);
	registry.windows.emplace_back(window, std::move(core));
}

void UnregisterWindow(BWindow* window)
{
	Registry& registry = TheRegistry();
	std::lock_guard<std::mutex> guard(registry.mutex);
	// Erasing drops only the registry's reference; a core found earlier lives on with its holder.
	std::erase_if(registry.windows,
	              [&](const auto& entry) { return entry.first == window; });
}

std::shared_ptr<WindowCore> FindWindowCore(const BWindow* window)
{
	Registry& registry = TheRegistry();
	std::lock_guard<std::mutex> guard(registry.mutex);
	for (const auto& entry : registry.windows) {
		if (entry.first == window)
			return entry.second;
	}
	return nullptr;
}

std::vector<BWindow*> Windows()
{
	Registry& registry = TheRegistry();
	std::lock_guard<std::mutex> guard(registry.mutex);
	// A snapshot: the list stays valid after unlocking, but doesn't keep its windows alive.
	std::vector<BWindow*> windows;
	for (const auto& entry : registry.windows)
		windows.push_back(entry.first);
	return windows;
}

} // namespace quilvex_platform
