// Writing the screen dump's file. A thread of its own writes it; the host's
// thread waits a moment, which a working file system needs, and then goes
// on, watching that the file system still answers. A folder that stops
// answering is reported once; the dump is given up, and the thread removes
// what it made as soon as the file system lets it go.
#include "DumpFile.h"

#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "AlertRequest.h"
#include "Host.h"
#include "ProgramEnd.h"
#include "QtHost.h"

namespace quilvex_platform {

namespace {

// What a local disk or a working network mount takes for a dump of a few
// megabytes, or nearly; the host's thread waits no longer than this.
const std::chrono::milliseconds kHostWait(300);
// A file system that gives no answer for this long does not answer.
const std::chrono::milliseconds kSilence(2000);
const std::chrono::milliseconds kWatchInterval(100);
// Written a part at a time, so that each part answered shows the file
// system still answering.
const size_t kPartSize = size_t(64) << 10;
const int kTemporaryNameTries = 8;

int64_t Now()
{
	return std::chrono::duration_cast<std::chrono::nanoseconds>(
	           std::chrono::steady_clock::now().time_since_epoch())
	    .count();
}

struct DumpJob
{
	DumpJob(const std::string& folder, const QByteArray& png)
	    : folder(folder), png(png)
	{
	}

	const std::string folder;
	const QByteArray png;
	// When the file system last answered the writing thread.
	std::atomic<int64_t> lastAnswer{Now()};
	// Set once the dump has been reported as given up: the writing thread
	// then removes what it made and reports nothing.
	std::atomic<bool> givenUp{false};

	std::mutex mutex;
	std::condition_variable finished;
	bool done = false;
	bool hostWaits = true;
	// The file that failed and the reason, or an error of 0.
	std::string failedPath;
	int error = 0;
};

// The dump still being written after the host stopped waiting for it. The
// host's thread only.
std::shared_ptr<DumpJob> sUnfinished;

// On standard error, and in an alert for a person who started the viewer
// from the desktop and never sees standard error. Nobody waits for the
// alert's button: the windows go on as before.
void Report(const std::string& reason, const std::string& text)
{
	fprintf(stderr, "%s: cannot write the screen dump: %s\n",
	        program_invocation_short_name, reason.c_str());
	auto alert = std::make_shared<AlertRequest>();
	alert->title = "Screen Dump";
	alert->text = text;
	alert->buttons = {"OK"};
	alert->type = B_STOP_ALERT;
	HostShowAlert(std::move(alert));
}

void ReportSilentFolder(const std::string& folder)
{
	Report("the folder " + folder + " does not answer",
	       "Unable to write the screen dump. The folder " + folder +
	           " does not answer.");
}

std::string DumpPath(const std::string& folder, int number)
{
	return folder + "/screen" + std::to_string(number) + ".png";
}

// A name that no other viewer picks, also one on another machine that
// shares the folder.
std::string TemporaryPath(const std::string& folder)
{
	std::random_device random;
	uint64_t value = (uint64_t(random()) << 32) ^ random();
	char name[40];
	snprintf(name, sizeof(name), "/.screen-dump-%016llx.png",
	         static_cast<unsigned long long>(value));
	return folder + name;
}

// The first number whose name is not taken; the name may be taken by the
// time the dump is linked there, and the next one is tried then.
int FirstFreeNumber(DumpJob& job)
{
	int number = 1;
	struct stat status;
	while (lstat(DumpPath(job.folder, number).c_str(), &status) == 0) {
		job.lastAnswer = Now();
		number++;
	}
	job.lastAnswer = Now();
	return number;
}

bool WriteAll(DumpJob& job, int fd)
{
	const char* next = job.png.constData();
	size_t left = static_cast<size_t>(job.png.size());
	while (left > 0) {
		ssize_t written = write(fd, next, std::min(left, kPartSize));
		job.lastAnswer = Now();
		if (written < 0) {
			if (errno == EINTR)
				continue;
			return false;
		}
		next += written;
		left -= static_cast<size_t>(written);
	}
	return true;
}

// A file system without hard links (FAT, some network and FUSE ones) may
// still rename without replacing.
bool LacksHardLinks(int error)
{
	return error == EPERM || error == EOPNOTSUPP || error == ENOSYS;
}

// Puts the written file at the path unless the path is taken (EEXIST);
// returns 0 or the error.
int Place(const std::string& temporary, const std::string& path, bool* renamed)
{
	if (link(temporary.c_str(), path.c_str()) == 0)
		return 0;
	if (!LacksHardLinks(errno))
		return errno;
	if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(),
	              RENAME_NOREPLACE) != 0)
		return errno;
	*renamed = true;
	return 0;
}

void Conclude(const std::shared_ptr<DumpJob>& job)
{
	if (sUnfinished == job)
		sUnfinished.reset();
	if (job->error != 0 && !job->givenUp)
		ReportDumpFailure(job->failedPath, strerror(job->error));
}

void Finish(const std::shared_ptr<DumpJob>& job, const std::string& path,
            int error)
{
	std::lock_guard<std::mutex> guard(job->mutex);
	job->done = true;
	job->failedPath = path;
	job->error = error;
	if (job->hostWaits)
		job->finished.notify_all();
	else
		QtHost::Post([job] { Conclude(job); });
}

void Write(const std::shared_ptr<DumpJob>& job)
{
	int number = FirstFreeNumber(*job);
	std::string temporary;
	int fd = -1;
	for (int tries = 0; tries < kTemporaryNameTries && fd < 0; tries++) {
		temporary = TemporaryPath(job->folder);
		fd = MakeDump(temporary);
		job->lastAnswer = Now();
		if (fd < 0 && errno != EEXIST)
			break;
	}
	if (fd < 0) {
		Finish(job, DumpPath(job->folder, number), errno);
		return;
	}
	bool written = WriteAll(*job, fd);
	int error = errno;
	if (close(fd) != 0 && written) {
		written = false;
		error = errno;
	}
	job->lastAnswer = Now();
	bool renamed = false;
	int placeError = 0;
	if (written && !job->givenUp) {
		while ((placeError = Place(temporary, DumpPath(job->folder, number),
		                           &renamed)) == EEXIST &&
		       !job->givenUp)
			number++;
	}
	if (!renamed)
		unlink(temporary.c_str());
	NoteDumpWritten();
	if (!written)
		Finish(job, DumpPath(job->folder, number), error);
	else
		Finish(job, DumpPath(job->folder, number), placeError);
}

void Watch(const std::shared_ptr<DumpJob>& job)
{
	QTimer::singleShot(kWatchInterval, [job] {
		if (sUnfinished != job)
			return;
		if (Now() - job->lastAnswer <
		    std::chrono::nanoseconds(kSilence).count()) {
			Watch(job);
			return;
		}
		job->givenUp = true;
		ReportSilentFolder(job->folder);
	});
}

} // namespace

void ReportDumpFailure(const std::string& path, const std::string& reason)
{
	std::string named = path.empty() ? "" : path + ": ";
	Report(named + reason, "Unable to write the screen dump" +
	                           (path.empty() ? "" : " " + path) + " (" +
	                           reason + ").");
}

void WriteDumpFile(const std::string& folder, const QByteArray& png)
{
	if (sUnfinished != nullptr) {
		if (sUnfinished->givenUp)
			ReportSilentFolder(sUnfinished->folder);
		else
			ReportDumpFailure("", "the screen dump before it is still being "
			                      "written");
		return;
	}
	auto job = std::make_shared<DumpJob>(folder, png);
	try {
		std::thread([job] { Write(job); }).detach();
	} catch (const std::system_error&) {
		// No thread can be had (tight memory): the dump is written here, as
		// it would be without a deadline.
		Write(job);
	}
	{
		std::unique_lock<std::mutex> guard(job->mutex);
		job->finished.wait_for(guard, kHostWait, [&] { return job->done; });
		if (!job->done) {
			job->hostWaits = false;
			sUnfinished = job;
		}
	}
	if (sUnfinished == job)
		Watch(job);
	else
		Conclude(job);
}

} // namespace quilvex_platform
