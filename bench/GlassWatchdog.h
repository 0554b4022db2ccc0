// A deadline for every wait of the glass benchmark: when one passes, the
// processes that the benchmark started are killed and it exits, so that a
// server or viewer that stops answering never leaves it hanging.
#ifndef GLASS_WATCHDOG_H
#define GLASS_WATCHDOG_H

#include <sys/types.h>

// What was being waited for is printed when the deadline passes.
void ArmDeadline(unsigned seconds, const char* what);
// Killed, not waited for, when a deadline passes or the benchmark fails.
void KillOnFailure(pid_t process);
// Kills the processes and exits with the message.
[[noreturn]] void Fail(const char* message);

#endif // GLASS_WATCHDOG_H
