// The part of a looper that outlives it while others still hold it: its
// lock and its queue, so that a messenger or a waiting Lock() never touches
// a deleted looper.
#ifndef QUILVEX_PLATFORM_LOOPER_CORE_H
#define QUILVEX_PLATFORM_LOOPER_CORE_H

#include "BlockingLock.h"
#include "MessageQueue.h"

namespace quilvex_platform {

struct LooperCore
{
	BlockingLock lock;
	MessageQueue queue;
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_LOOPER_CORE_H
