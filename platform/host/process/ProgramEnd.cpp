// The display's connection is cut by putting /dev/null in the place of its
// socket: a thread that waits on the socket goes on waiting rather than
// waking to a broken connection and ending the program its own way, and the
// socket closes as soon as the threads that hold it are gone.
#include "ProgramEnd.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace quilvex_platform {

namespace {

std::atomic<int> sDisplayConnection{-1};

// The dump's file being written, under its temporary name until it is
// linked into place. The name is noted before the file is made, and the
// mutex is never held across a call into the file system, so that an end
// always learns the name at once; the file may then still be being made,
// in a file system that does not answer. Never destroyed: SIGTERM may come
// while the process ends.
struct DumpBeingWritten
{
	std::mutex mutex;
	std::string path;
	bool making = false;
	bool ending = false;
};

DumpBeingWritten& TheDump()
{
	static DumpBeingWritten* dump = new DumpBeingWritten;
	return *dump;
}

const std::chrono::milliseconds kDumpWait(200);
const std::chrono::milliseconds kDumpWaitStep(1);
// Once the file system has answered the removal, the making of the file
// that it removed answers a moment later, if at all.
const std::chrono::milliseconds kMadeWait(1000);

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

// The file is removed even where its file system does not answer yet: the
// process cannot end before it lets go of the thread that makes the file
// anyway. A file whose making was answered after the removal was is
// removed once more.
void RemoveDumpBeingWritten()
{
	if (!LockDumpWithin(kDumpWait))
		return;
	DumpBeingWritten& dump = TheDump();
	dump.ending = true;
	std::string path = dump.path;
	bool making = dump.making;
	dump.mutex.unlock();
	if (path.empty())
		return;
	unlink(path.c_str());
	if (!making)
		return;
	auto deadline = std::chrono::steady_clock::now() + kMadeWait;
	while (std::chrono::steady_clock::now() < deadline) {
		if (!LockDumpWithin(kDumpWait))
			return;
		making = dump.making;
		dump.mutex.unlock();
		if (!making)
			break;
		std::this_thread::sleep_for(kDumpWaitStep);
	}
	unlink(path.c_str());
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
	{
		std::lock_guard<std::mutex> guard(dump.mutex);
		if (dump.ending) {
			errno = ECANCELED;
			return -1;
		}
		static bool sRemovedAtExit = false;
		if (!sRemovedAtExit)
			sRemovedAtExit = std::atexit(RemoveDumpBeingWritten) == 0;
		dump.path = path;
		dump.making = true;
	}
	int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
	int error = errno;
	std::lock_guard<std::mutex> guard(dump.mutex);
	dump.making = false;
	if (fd < 0)
		dump.path.clear();
	errno = error;
	return fd;
}

void NoteDumpWritten()
{
	DumpBeingWritten& dump = TheDump();
	std::lock_guard<std::mutex> guard(dump.mutex);
	dump.path.clear();
}

} // namespace quilvex_platform
