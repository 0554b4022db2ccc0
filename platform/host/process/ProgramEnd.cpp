// The display's connection is cut by putting /dev/null in the place of its
// socket: a thread that waits on the socket goes on waiting rather than
// waking to a broken connection and ending the program its own way, and the
// socket closes as soon as the threads that hold it are gone.
#include "ProgramEnd.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace quilvex_platform {

namespace {

std::atomic<int> sDisplayConnection{-1};

// The mutex is held while a dump is made and noted, so that an end never
// falls between the two; an end waits for it only so long, for the making
// may be what does not answer. Never destroyed: SIGTERM may come while the
// process ends.
struct DumpBeingWritten
{
	std::mutex mutex;
	std::string path;
};

DumpBeingWritten& TheDump()
{
	static DumpBeingWritten* dump = new DumpBeingWritten;
	return *dump;
}

const std::chrono::milliseconds kDumpWait(200);
const std::chrono::milliseconds kDumpWaitStep(1);

// A plain mutex tried again and again rather than a timed one, whose timed
// wait the thread sanitizer does not follow.
bool LockDumpWithin(std::chrono::milliseconds wait)
{
	auto deadline = std::chrono::steady_clock::now() + wait;
	while (!TheDump().mutex.try_lock()) {
		if (std::chrono::steady_clock::now() >= deadline)
			return false;
		std::this_thread::sleep_for(kDumpWaitStep);
	}
	return true;
}

void CutDisplayConnection()
{
	int connection = sDisplayConnection.load();
	if (connection < 0)
		return;
	int nothing = open("/dev/null", O_RDWR | O_CLOEXEC);
	if (nothing >= 0)
		dup2(nothing, connection);
}

void RemoveDumpBeingWritten()
{
	if (!LockDumpWithin(kDumpWait))
		return;
	DumpBeingWritten& dump = TheDump();
	if (!dump.path.empty())
		unlink(dump.path.c_str());
	dump.mutex.unlock();
}

sigset_t TerminationSignals()
{
	sigset_t signals;
	sigemptyset(&signals);
	sigaddset(&signals, SIGTERM);
	return signals;
}

// Ends the program as the signal's own action does, so that whoever sent it
// sees the program ended by it.
void TakeTermination()
{
	sigset_t signals = TerminationSignals();
	int taken;
	while (sigwait(&signals, &taken) != 0) {
	}
	CutDisplayConnection();
	RemoveDumpBeingWritten();
	signal(SIGTERM, SIG_DFL);
	pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
	raise(SIGTERM);
	_exit(128 + SIGTERM);
}

} // namespace

void NoteDisplayConnection(int fd)
{
	sDisplayConnection = fd;
}

void EndOnTermination()
{
	static bool sTaken = false;
	if (sTaken)
		return;
	sigset_t signals = TerminationSignals();
	pthread_sigmask(SIG_BLOCK, &signals, nullptr);
	try {
		std::thread(TakeTermination).detach();
		sTaken = true;
	} catch (const std::system_error&) {
		// No thread can be had (tight memory): the signal keeps its own
		// action, which ends the program unless a thread of it is held.
		pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
	}
}

void EndProgramNow(int status)
{
	CutDisplayConnection();
	RemoveDumpBeingWritten();
	_exit(status);
}

int MakeDump(const std::string& path)
{
	DumpBeingWritten& dump = TheDump();
	std::lock_guard<std::mutex> guard(dump.mutex);
	int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
	if (fd >= 0)
		dump.path = path;
	return fd;
}

void NoteDumpWritten()
{
	DumpBeingWritten& dump = TheDump();
	std::lock_guard<std::mutex> guard(dump.mutex);
	dump.path.clear();
}

} // namespace quilvex_platform
