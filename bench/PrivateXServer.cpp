// Xvfb chooses a free display number itself and writes it to a pipe.
#include "PrivateXServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "GlassWatchdog.h"

namespace {

// 100 polls of 50 ms make the five seconds.
const int kStopPolls = 100;
const useconds_t kStopPollMicroseconds = 50000;

// Xvfb has been seen to take a SIGTERM and sleep on in its wait for clients;
// after five seconds it is killed.
void Stop(pid_t process)
{
	// The constructor's -1 means not started, and kill() with -1 would signal every process it
	// may.
	if (process <= 0)
		return;
	kill(process, SIGTERM);
	for (int poll = 0; poll < kStopPolls; poll++) {
		if (waitpid(process, nullptr, WNOHANG) == process)
			return;
		usleep(kStopPollMicroseconds);
	}
	kill(process, SIGKILL);
	// May block, since SIGKILL cannot be ignored; it reaps the child so that no zombie stays.
	waitpid(process, nullptr, 0);
}

} // namespace

PrivateXServer::PrivateXServer(const std::string& folder)
    : fFolder(folder), fServer(-1), fViewer(-1)
{
	int ends[2];
	if (pipe(ends) != 0)
		Fail("no pipe for Xvfb");
	fServer = fork();
	if (fServer == 0) {
		close(ends[0]);
		int quiet = open("/dev/null", O_WRONLY);
		dup2(quiet, STDOUT_FILENO);
		dup2(quiet, STDERR_FILENO);
		// The write end stays open across exec, and Xvfb is told its descriptor number as text.
		std::string displayFile = std::to_string(ends[1]);
		execlp("Xvfb", "Xvfb", "-displayfd", displayFile.c_str(), "-screen",
		       "0", "4096x2304x24", "-nolisten", "tcp", "-noreset",
		       static_cast<char*>(nullptr));
		_exit(127);
	}
	// With the parent's copy closed, read() sees the end of the pipe if Xvfb exits early, and the
	// number stays empty instead of the wait running to the deadline.
	close(ends[1]);
	if (fServer < 0)
		Fail("cannot start Xvfb");
	KillOnFailure(fServer);
	ArmDeadline(60, "Xvfb to start");
	std::string number;
	char digit;
	// "99" and a newline become display ":99".
	while (read(ends[0], &digit, 1) == 1 && digit != '\n')
		number += digit;
	close(ends[0]);
	// Cancels the deadline armed above.
	alarm(0);
	if (number.empty())
		Fail("Xvfb did not start (is it installed?)");
	fDisplay = ":" + number;
}

PrivateXServer::~PrivateXServer()
{
	// The viewer goes first, while its display still exists.
	Stop(fViewer);
	Stop(fServer);
}

pid_t PrivateXServer::StartViewer(const std::string& viewer)
{
	std::string home = fFolder + "/home";
	std::string runtime = fFolder + "/runtime";
	mkdir(home.c_str(), 0700);
	mkdir(runtime.c_str(), 0700);
	std::string errors = fFolder + "/viewer-errors";
	fViewer = fork();
	if (fViewer == 0) {
		int output = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
		dup2(output, STDOUT_FILENO);
		dup2(output, STDERR_FILENO);
		setenv("DISPLAY", fDisplay.c_str(), 1);
		setenv("HOME", home.c_str(), 1);
		setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
		// Together with the cleared WAYLAND_DISPLAY, this keeps a Qt viewer on the private server.
		setenv("QT_QPA_PLATFORM", "xcb", 1);
		unsetenv("WAYLAND_DISPLAY");
		unsetenv("QT_QPA_PLATFORMTHEME");
		unsetenv("SESSION_MANAGER");
		execl(viewer.c_str(), viewer.c_str(), static_cast<char*>(nullptr));
		// Reached only when exec fails; _exit() leaves the parent's exit handlers and buffered
		// output alone. The parent still gets a process id.
		_exit(127);
	}
	if (fViewer < 0)
		Fail("cannot start the viewer");
	KillOnFailure(fViewer);
	return fViewer;
}
