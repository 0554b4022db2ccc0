// What the process reserves of its address space for its threads.
#include "AddressSpace.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>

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

// The viewer shows its window and its open dialog in about 120 MiB of
// address space, on either Debian release; a desktop's themes and fonts
// take some more. Under less, the libraries fail wherever their memory
// runs out, each in its own way (a thread that cannot start, a display
// that seems to be missing, an abort in the middle of drawing), and none
// of them says why.
const rlim_t kAddressSpaceNeeded = rlim_t(144) << 20;
const rlim_t kMebibyte = rlim_t(1) << 20;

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

void EndWhenAddressSpaceTooSmall()
{
	rlimit limit;
	if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
	    limit.rlim_cur >= kAddressSpaceNeeded)
		return;
	fprintf(stderr,
	        "%s: not enough memory to start: the address space is limited "
	        "to %llu MiB, and the viewer needs %llu MiB\n",
	        program_invocation_short_name,
	        static_cast<unsigned long long>(limit.rlim_cur / kMebibyte),
	        static_cast<unsigned long long>(kAddressSpaceNeeded / kMebibyte));
	exit(1);
}

} // namespace quilvex_platform
