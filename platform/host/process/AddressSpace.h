// The address space that the process takes, which a limit on it (ulimit -v)
// counts whole, kept small where it costs nothing.
#ifndef QUILVEX_PLATFORM_ADDRESS_SPACE_H
#define QUILVEX_PLATFORM_ADDRESS_SPACE_H

namespace quilvex_platform {

// Before the host starts any thread.
void LimitAddressSpace();

// Before Qt starts: under a limit on the address space (ulimit -v) smaller
// than what the viewer needs to show its window and its open dialog, the
// program ends with one line that says so and status 1.
void EndWhenAddressSpaceTooSmall();

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_ADDRESS_SPACE_H
