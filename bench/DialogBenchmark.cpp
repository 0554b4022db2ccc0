// The open dialog in a folder of 100,000 entries of one kind (files, named
// pipes, links that point nowhere), through the real viewer on the host:
// from Insert until the dialog shows, from Insert until the last entry is
// listed, each as it should be, and the longest that the host's thread kept a
// question waiting meanwhile (asked from a thread of the benchmark's own,
// one question after another). Each run starts a new viewer, whose dialog
// lists the folder for the first time, and shows the dialog a second time.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <thread>

#include "BenchmarkSamples.h"
#include "PlatformTesting.h"
#include "TemporaryFolder.h"
#include "ViewerSession.h"

namespace {

const int kEntries = 100000;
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
	bool shown;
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

// Asks the host's thread one question after another until stopped, and
// keeps the longest wait for an answer.
class HostWatch
{
public:
	HostWatch() : fThread([this] { _Watch(); }) {}

	Clock::duration Stop()
	{
		fStopping = true;
		fThread.join();
		return fLongest;
	}

private:
	void _Watch()
	{
		while (!fStopping) {
			Clock::time_point asked = Clock::now();
			quilvex_testing::ShowingFilePanels();
			fLongest = std::max(fLongest, Clock::now() - asked);
		}
	}

	std::atomic<bool> fStopping{false};
	Clock::duration fLongest{};
	std::thread fThread;
};

void Run(ViewerSession& session, const Kind& kind, const std::string& folder,
         BenchmarkSamples& samples)
{
	std::string figure = std::string("dialog/") + kind.name + "/";
	for (const char* showing : {"first", "second"}) {
		Clock::time_point start = Clock::now();
		samples.AddMicroseconds(figure + showing + "/insert_to_shown",
		                        Show(session.Window()));
		HostWatch watch;
		int32 shown =
		    quilvex_testing::FilePanelShownEntries(folder.c_str(), kEntries);
		Clock::time_point end = Clock::now();
		samples.AddMicroseconds(figure + showing + "/longest_host_wait",
		                        watch.Stop());
		if (shown != (kind.shown ? kEntries : 0)) {
			fprintf(stderr, "dialog: %s: %d entries shown\n", kind.name,
			        static_cast<int>(shown));
			exit(1);
		}
		samples.AddMicroseconds(figure + showing + "/insert_to_listed",
		                        end - start);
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
