// The loud stop for a misuse of the kits, like the platform's debugger()
// call: a message on standard error, then an abort.
#ifndef QUILVEX_PLATFORM_PROGRAMMING_ERROR_H
#define QUILVEX_PLATFORM_PROGRAMMING_ERROR_H

namespace quilvex_platform {

[[noreturn]] void ProgrammingError(const char* message);

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_PROGRAMMING_ERROR_H
