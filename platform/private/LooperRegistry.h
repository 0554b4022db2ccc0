// The live loopers, found by address (for Lock) or by token (for
// messengers), and the threads of quit loopers that are still to be joined.
#ifndef QUILVEX_PLATFORM_LOOPER_REGISTRY_H
#define QUILVEX_PLATFORM_LOOPER_REGISTRY_H

#include <memory>
#include <thread>

#include <SupportDefs.h>

#include "LooperCore.h"

class BLooper;

namespace quilvex_platform {

const int64 kNoLooperToken = -1;

// Returns the looper's token.
int64 RegisterLooper(const BLooper* looper, std::shared_ptr<LooperCore> core);
void UnregisterLooper(const BLooper* looper);
// Null once the looper is gone.
std::shared_ptr<LooperCore> FindLooperCore(const BLooper* looper);
std::shared_ptr<LooperCore> FindLooperCore(int64 token);
int64 FindLooperToken(const BLooper* looper);
// Lock() without a call on the looper, which may be deleted already.
bool LockLooper(const BLooper* looper);
// LockLooper() that waits no longer than the patience.
BlockingLock::Acquisition LockLooperWithin(const BLooper* looper,
                                           std::chrono::milliseconds patience);

// A quit looper hands its thread over, since the thread cannot join itself.
void RetireThread(std::thread thread);
void JoinRetiredThreads();

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_LOOPER_REGISTRY_H
