// The registry of loopers: two maps and a list of threads under one mutex.
#include "LooperRegistry.h"

#include <map>
#include <mutex>
#include <vector>

namespace quilvex_platform {

namespace {

// Maps a looper's address to a token and the token to a shared core, so that a caller holding just
// an address or a token can reach the lock and queue without touching the looper. Registering and
// unregistering change both maps under the one mutex. The lookups copy the shared_ptr out, which
// keeps a core alive after the mutex is released. Threads of quit loopers are parked in a list
// until JoinRetiredThreads takes them.
struct Registry
{
	std::mutex mutex;
	int64 nextToken = 1;
	std::map<const BLooper*, int64> tokens;
	std::map<int64, std::shared_ptr<LooperCore>> cores;
	std::vector<std::thread> retiredThreads;
};

Registry& TheRegistry()
{
	// Allocated once and never deleted, so it stays usable by threads that still run while static
	// objects are destroyed.
	static Registry* registry = new Registry;
	return *registry;
}

} // namespace

int64 RegisterLooper(const BLooper* looper, std::shared_ptr<LooperCore> core)
{
	Registry& registry = TheRegistry();
	std::lock_guard<std::mutex> guard(registry.mutex);
	// Tokens count up from 1 and are not reused: a token kept from an unregistered looper finds
	// nothing, even when a new looper sits at the same address.
	int64 token = registry.nextToken++;
	registry.tokens[looper] = token;
	registry.cores[token] = std::move(core);
	return token;
}

void UnregisterLooper(const BLooper* looper)
{
	Registry& registry = TheRegistry();
	std::lock_guard<std::mutex> guard(registry.mutex);
	auto found = registry.tokens.find(looper);
	if (found == registry.tokens.end())
		return;
	registry.cores.erase(found->second);
	registry.tokens.erase(found);
}

std::shared_ptr<LooperCore> FindLooperCore(const BLooper* looper)
{
	Registry& registry = TheRegistry();
	std::lock_guard<std::mutex> guard(registry.mutex);
	auto found = registry.tokens.find(looper);
	if (found == registry.tokens.end())
		return nullptr;
	return registry.cores[found->second];
}

std::shared_ptr<LooperCore> FindLooperCore(int64 token)
{
	Registry& registry = TheRegistry();
	std::lock_guard<std::mutex> guard(registry.mutex);
	auto found = registry.cores.find(token);
	if (found == registry.cores.end())
		return nullptr;
	return found->second;
}

int64 FindLooperToken(const BLooper* looper)
{
	Registry& registry = TheRegistry();
	std::lock_guard<std::mutex> guard(registry.mutex);
	auto found = registry.tokens.find(looper);
	return found != registry.tokens.end() ? found->second : kNoLooperToken;
}

bool LockLooper(const BLooper* looper)
{
	// The registry's mutex is free again before the wait for the looper's lock, so a long wait
	// here does not hold up other lookups.
	std::shared_ptr<LooperCore> core = FindLooperCore(looper);
	return core != nullptr && core->lock.Acquire();
}

BlockingLock::Acquisition LockLooperWithin(const BLooper* looper,
                                           std::chrono::milliseconds patience)
{
	std::shared_ptr<LooperCore> core = FindLooperCore(looper);
	if (core == nullptr)
		return BlockingLock::Acquisition::kGone;
	return core->lock.AcquireWithin(patience);
}

void RetireThread(std::thread thread)
{
	Registry& registry = TheRegistry();
	std::lock_guard<std::mutex> guard(registry.mutex);
	registry.retiredThreads.push_back(std::move(thread));
}

void JoinRetiredThreads()
{
	Registry& registry = TheRegistry();
	for (;;) {
		std::vector<std::thread> threads;
		{
			// The list is emptied under the mutex but joined outside it, since a thread being
			// joined may still need the registry before it ends. The outer loop looks again for
			// threads retired meanwhile.
			std::lock_guard<std::mutex> guard(registry.mutex);
			threads.swap(registry.retiredThreads);
		}
		if (threads.empty())
			return;
		for (std::thread& thread : threads)
			thread.join();
	}
}

} // namespace quilvex_platform
