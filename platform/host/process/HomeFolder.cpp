// The home folder, and the start's question whether it answers.
#include "HomeFolder.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

#include "StatusWithin.h"

namespace quilvex_platform {

namespace {

// Long beyond what a local disk or a working network mount takes, even
// one that an automounter mounts first; short enough that a person who
// waits for the window hardly notices.
const std::chrono::milliseconds kHomeWait(2000);
// Where no folder can be made or found, since /dev/null is no folder.
const char kNoHome[] = "/dev/null/home";
const char* const kHomeVariables[] = {"HOME", "XDG_CONFIG_HOME",
                                      "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                      "XDG_STATE_HOME"};

// The home that does not answer, once the libraries are kept away from it.
std::string* sSilentHome = nullptr;

std::string HomeFromEnvironment()
{
	const char* home = getenv("HOME");
	if (home != nullptr && home[0] != '\0')
		return home;
	const struct passwd* user = getpwuid(getuid());
	return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

} // namespace

void KeepSilentHomeAway()
{
	if (sSilentHome != nullptr)
		return;
	std::string home = HomeFromEnvironment();
	if (home.empty())
		return;
	// A name in the home, which its file system must look up, where the
	// home's own status may be kept from before: the first that Qt asks
	// about.
	struct stat status;
	int error;
	if (StatusWithin(home + "/.config", kHomeWait, &status, &error))
		return;
	fprintf(stderr,
	        "%s: the home folder %s does not answer: the viewer starts "
	        "without it\n",
	        program_invocation_short_name, home.c_str());
	sSilentHome = new std::string(home);
	for (const char* variable : kHomeVariables)
		setenv(variable, kNoHome, 1);
}

std::string HomeFolder()
{
	return sSilentHome != nullptr ? *sSilentHome : HomeFromEnvironment();
}

} // namespace quilvex_platform
