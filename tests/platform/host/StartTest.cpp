// Before the host runs: a signature that is not an application's ends the
// process with a message, and so does a missing display, in one line and
// with a non-zero status instead of Qt's abort.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Each test runs the probe as a child process, because a start that fails ends the whole process
// and would take the test run with it. RunProbe gives the child a filtered copy of this process's
// environment and a pipe for standard error, drains the pipe, then waits for the child. The tests
// judge only the wait status and the text that came back.
extern char** environ;

namespace {

struct ProbeResult
{
	// As waitpid fills it in, for WIFEXITED and WEXITSTATUS; still -1 when the probe could not be
	// started.
	int status = -1;
	std::string standardError;
};

// Runs the probe with the environment less the named variables.
ProbeResult RunProbe(const char* signature,
                     const std::vector<std::string>& removed)
{
	std::vector<std::string> environment;
	for (char** variable = environ; *variable != nullptr; variable++) {
		std::string entry = *variable;
		bool keep = true;
		for (const std::string& name : removed) {
			// With the equals sign only the whole name matches: DISPLAY removes "DISPLAY=:0" but
			// leaves "WAYLAND_DISPLAY=wayland-0".
			if (entry.rfind(name + "=", 0) == 0)
				keep = false;
		}
		if (keep)
			environment.push_back(entry);
	}
	// These point into the strings of environment, so they are taken once it has stopped growing.
	std::vector<char*> environmentPointers;
	for (std::string& entry : environment)
		environmentPointers.push_back(entry.data());
	environmentPointers.push_back(nullptr);

	int pipeEnds[2];
	EXPECT_EQ(pipe(pipeEnds), 0);
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
	posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
	std::string probe = START_PROBE;
	std::string argument = signature;
	char* arguments[] = {probe.data(), argument.data(), nullptr};
	pid_t child;
	ProbeResult result;
	int spawned = posix_spawn(&child, probe.c_str(), &actions, nullptr,
	                          arguments, environmentPointers.data());
	posix_spawn_file_actions_destroy(&actions);
	// While this process held a write end, the read below would never see the end of the pipe.
	close(pipeEnds[1]);
	EXPECT_EQ(spawned, 0) << strerror(spawned);
	char buffer[4096];
	ssize_t count;
	// Read before the wait: a child blocked on a full pipe would never exit.
	while ((count = read(pipeEnds[0], buffer, sizeof(buffer))) > 0)
		result.standardError.append(buffer, count);
	close(pipeEnds[0]);
	if (spawned == 0) {
		EXPECT_EQ(waitpid(child, &result.status, 0), child);
	}
	return result;
}

int CountLines(const std::string& text)
{
	int lines = 0;
	for (char character : text)
		lines += character == '\n' ? 1 : 0;
	return lines;
}

TEST(StartTest, WithoutADisplayOneLineAndANonZeroExit)
{
	// QT_QPA_PLATFORM goes too, since it could choose a platform that needs no display.
	ProbeResult result =
	    RunProbe("application/x-vnd.quilvex-probe",
	             {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
	ASSERT_TRUE(WIFEXITED(result.status)) << "ended by a signal";
	EXPECT_NE(WEXITSTATUS(result.status), 0);
	EXPECT_EQ(CountLines(result.standardError), 1) << result.standardError;
	EXPECT_NE(result.standardError.find("display"), std::string::npos)
	    << result.standardError;
}

TEST(StartTest, SignatureThatIsNotAnApplicationsEndsTheProcess)
{
	for (const char* signature : {"x-vnd.quilvex-probe", "text/plain", ""}) {
		SCOPED_TRACE(signature);
		ProbeResult result = RunProbe(signature, {});
		ASSERT_TRUE(WIFEXITED(result.status)) << "ended by a signal";
		EXPECT_NE(WEXITSTATUS(result.status), 0);
		EXPECT_NE(result.standardError.find("application/"), std::string::npos)
		    << result.standardError;
	}
}

TEST(StartTest, ApplicationsSignatureRunsOnTheOffscreenHost)
{
	// Nothing is removed, so the probe gets its Qt platform from the test's own environment.
	ProbeResult result = RunProbe("application/x-vnd.quilvex-probe", {});
	ASSERT_TRUE(WIFEXITED(result.status));
	EXPECT_EQ(WEXITSTATUS(result.status), 0) << result.standardError;
}

} // namespace
