// What the process reserves of its address space for its threads.
#include "AddressSpace.h"

#include <cstddef>
#include <malloc.h>
#include <pthread.h>

namespace quilvex_platform {

namespace {

// The address space that the process takes, which a limit on it (ulimit -v)
// counts whole: the C library reserves 64 MiB for the allocations of each
// further thread that allocates, and every thread's stack is as large as
// the main one's limit, 8 MiB by default. The viewer's threads allocate
// little and call nothing deep, so one set of allocations and stacks of
// 2 MiB do. Set before the host starts any thread.
const int kAllocationArenas = 1;
const size_t kThreadStackSize = size_t(2) << 20;

} // namespace

void LimitAddressSpace()
{
	mallopt(M_ARENA_MAX, kAllocationArenas);
	pthread_attr_t attributes;
	if (pthread_attr_init(&attributes) != 0)
		return;
	if (pthread_attr_setstacksize(&attributes, kThreadStackSize) == 0)
		pthread_setattr_default_np(&attributes);
	pthread_attr_destroy(&attributes);
}

} // namespace quilvex_platform
