// The deadline is the process's alarm: its handler does only what a signal
// handler may, kill() and _exit().
#include "GlassWatchdog.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

const int kMostProcesses = 4;
volatile sig_atomic_t sProcessCount = 0;
pid_t sProcesses[kMostProcesses];
const char* volatile sWhat = "";

void KillAll()
{
	for (int i = 0; i < sProcessCount; i++)
		kill(sProcesses[i], SIGKILL);
}

void OnAlarm(int)
{
	// The message goes out through write() because stdio is not async-signal-safe.
	const char* prefix = "bench_glass: timed out waiting for ";
	ssize_t ignored = write(STDERR_FILENO, prefix, strlen(prefix));
	ignored = write(STDERR_FILENO, sWhat, strlen(sWhat));
	ignored = write(STDERR_FILENO, "\n", 1);
	(void)ignored;
	KillAll();
	_exit(1);
}

} // namespace

void ArmDeadline(unsigned seconds, const char* what)
{
	static bool installed = false;
	if (!installed) {
		signal(SIGALRM, OnAlarm);
		installed = true;
	}
	// Only the pointer is kept, so the text must outlive the deadline; a literal does.
	sWhat = what;
	// Replaces a pending deadline, as a process has one alarm; zero seconds cancels it.
	alarm(seconds);
}

void KillOnFailure(pid_t process)
{
	if (sProcessCount < kMostProcesses) {
		sProcesses[sProcessCount] = process;
		sProcessCount = sProcessCount + 1;
	}
}

// exit() does not unwind the stack, so destructors of local objects won't stop the processes;
// KillAll has to.
void Fail(const char* message)
{
	fprintf(stderr, "bench_glass: %s\n", message);
	KillAll();
	exit(1);
}
