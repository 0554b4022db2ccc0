// The open dialog in a folder of 100,000 entries of one kind (files, named
// pipes, links that point nowhere), through the real viewer on the host:
// from Insert until the dialog shows, the longest that the host's thread
// kept a question waiting in the first seconds of the listing, and until
// the last entry is listed as it should be. Each run starts a new viewer,
// whose dialog lists the folder for the first time, and shows the dialog a
// second time.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <string>

#include "BenchmarkSamples.h"
#include "PlatformTesting.h"
#include "TemporaryFolder.h"
#include "ViewerSession.h"

namespace {

const int kEntries = 100000;
// Long enough to see the listing under way, in every kind of folder.
const std::chrono::seconds kWatching(2);
const int kRuns = 3;

typedef std::chrono::steady_clock Clock;

std::string EntryName(int number)
{
	char name[32];
	snprintf(name, sizeof name, "entry-%06d", number);
	return name;
}

struct Kind
{
	const char* name;
	// Makes the entry, or fails.
	bool (*make)(const std::string& path);
	bool listed;
};

bool MakeFile(const std::string& path)
{
	int file = open(path.c_str(), O_CREAT | O_WRONLY, 0644);
	return file >= 0 && close(file) == 0;
}

bool MakePipe(const std::string& path)
{
	return mkfifo(path.c_str(), 0644) == 0;
}

bool MakeDanglingLink(const std::string& path)
{
	return symlink("/nothing-is-here", path.c_str()) == 0;
}

const Kind kKinds[] = {
    {"files", MakeFile, true},
    {"pipes", MakePipe, false},
    {"dangling_links", MakeDanglingLink, false},
};

// Until the dialog shows: each look is a question to the host's thread.
Clock::duration Show(BWindow* window)
{
	Clock::time_point start = Clock::now();
	quilvex_testing::SendKey(window, "Insert");
	while (quilvex_testing::ShowingFilePanels() == 0) {
	}
	return Clock::now() - start;
}

// The longest that a question to the host's thread waited, asked one after
// another for the time given.
Clock::duration LongestWait(Clock::duration watching)
{
	Clock::duration longest{};
	Clock::time_point end = Clock::now() + watching;
	while (Clock::now() < end) {
		Clock::time_point asked = Clock::now();
		quilvex_testing::ShowingFilePanels();
		longest = std::max(longest, Clock::now() - asked);
	}
	return longest;
}

void Run(ViewerSession& session, const Kind& kind, const std::string& folder,
         BenchmarkSamples& samples)
{
	std::string figure = std::string("dialog/") + kind.name + "/";
	std::string last = EntryName(kEntries - 1);
	for (const char* showing : {"first", "second"}) {
		Clock::time_point start = Clock::now();
		samples.AddMicroseconds(figure + showing + "/insert_to_shown",
		                        Show(session.Window()));
		samples.AddMicroseconds(figure + showing + "/longest_host_wait",
		                        LongestWait(kWatching));
		if (quilvex_testing::FilePanelLists(folder.c_str(), last.c_str()) !=
		    kind.listed) {
			fprintf(stderr, "dialog: %s: the last entry is listed wrongly\n",
			        kind.name);
			exit(1);
		}
		samples.AddMicroseconds(figure + showing + "/insert_to_listed",
		                        Clock::now() - start);
		quilvex_testing::CancelFilePanel();
		quilvex_testing::WaitUntilIdle(session.Window());
	}
}

} // namespace

int main(int argc, char** argv)
{
	BenchmarkOptions options = ParseBenchmarkOptions(argc, argv);
	BenchmarkSamples samples;
	for (const Kind& kind : kKinds) {
		TemporaryFolder folder;
		for (int number = 0; number < kEntries; number++) {
			if (!kind.make(folder.File(EntryName(number)))) {
				perror("dialog: cannot make the folder's entries");
				return 1;
			}
		}
		// The dialog first opens in the viewer's working folder.
		if (chdir(folder.Path().c_str()) != 0) {
			perror("dialog: cannot go into the folder");
			return 1;
		}
		for (int run = 0; run < std::min(kRuns, options.repetitions); run++) {
			RunViewer([&](ViewerSession& session) {
				Run(session, kind, folder.Path(), samples);
			});
		}
		if (chdir("/") != 0)
			return 1;
	}
	samples.Write(options.samplesPath);
	return 0;
}
