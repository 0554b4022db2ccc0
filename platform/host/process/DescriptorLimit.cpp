// The limit on open files, checked against what the viewer needs.
#include "DescriptorLimit.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>

namespace quilvex_platform {

namespace {

// The viewer shows its window and its dialog and writes a dump with 17
// open files under X and 24 under weston, on Debian 12 and on Debian 13;
// under fewer, Wayland fails as the buffers of the window's frames are
// handed to the compositor. A desktop's input method, its D-Bus and more
// screens take some more.
const rlim_t kDescriptorsNeeded = 32;
// The descriptors that a program is started with and that the figure above
// counts: standard input, output and error.
const int kStandardDescriptors = 3;
// Beyond this the limit is far from what the viewer needs, however many
// descriptors it was given.
const rlim_t kCountedLimit = 65536;

// Descriptors that the process was given beyond the standard ones take
// from the limit too; only counted where the limit is small enough to
// matter.
rlim_t DescriptorsOpenBeyondStandard(rlim_t limit)
{
	rlim_t open = 0;
	for (rlim_t fd = kStandardDescriptors; fd < limit; fd++) {
		if (fcntl(static_cast<int>(fd), F_GETFD) != -1)
			open++;
	}
	return open;
}

} // namespace

void EndWhenDescriptorsTooFew()
{
	rlimit limit;
	if (getrlimit(RLIMIT_NOFILE, &limit) != 0 ||
	    limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > kCountedLimit)
		return;
	rlim_t needed =
	    kDescriptorsNeeded + DescriptorsOpenBeyondStandard(limit.rlim_cur);
	if (limit.rlim_cur >= needed)
		return;
	fprintf(stderr,
	        "%s: not enough open files: the limit is %llu, and the viewer "
	        "needs %llu\n",
	        program_invocation_short_name,
	        static_cast<unsigned long long>(limit.rlim_cur),
	        static_cast<unsigned long long>(needed));
	exit(1);
}

} // namespace quilvex_platform
