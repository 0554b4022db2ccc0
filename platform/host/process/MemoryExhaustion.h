// Memory that cannot be had, anywhere in the program, ends it with one line
// and status 1 rather than an abort: under a tight limit on the address
// space an allocation fails where no caller could go on without it.
#ifndef QUILVEX_PLATFORM_MEMORY_EXHAUSTION_H
#define QUILVEX_PLATFORM_MEMORY_EXHAUSTION_H

namespace quilvex_platform {

// Before the host starts any thread; a second call changes nothing.
void EndWhenMemoryRunsOut();

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_MEMORY_EXHAUSTION_H
