// The address space that the process takes, which a limit on it (ulimit -v)
// counts whole, kept small where it costs nothing.
#ifndef QUILVEX_PLATFORM_ADDRESS_SPACE_H
#define QUILVEX_PLATFORM_ADDRESS_SPACE_H

namespace quilvex_platform {

// Before the host starts any thread.
void LimitAddressSpace();

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_ADDRESS_SPACE_H
