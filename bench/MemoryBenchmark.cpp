// The viewer's resident memory as it redraws and is resized: after 100 and
// after 10,000 redraws of its first window, after 1,000 resizes between
// 200 by 200 and 3000 by 2000 that end at the size it started from, and
// after 100 redraws at 3840 by 2160, on the display of the run's label.
#include <Window.h>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "BenchmarkSamples.h"
#include "ReferenceDecoder.h"
#include "TemporaryFolder.h"
#include "TestFiles.h"
#include "ViewerSession.h"

namespace {

const int32 kFirstRedraws = 100;
const int32 kAllRedraws = 10000;
const int32 kResizes = 1000;
const int32 kLargeWidth = 3840;
const int32 kLargeHeight = 2160;
const double kMebibyte = 1024.0 * 1024.0;

// The resident set, from the second field of /proc/self/statm.
double ResidentMebibytes()
{
	FILE* file = fopen("/proc/self/statm", "r");
	long pages = 0;
	long resident = 0;
	if (file == nullptr || fscanf(file, "%ld %ld", &pages, &resident) != 2) {
		perror("/proc/self/statm");
		exit(1);
	}
	fclose(file);
	return resident * double(sysconf(_SC_PAGESIZE)) / kMebibyte;
}

void Redraw(ViewerSession& session, int32 count)
{
	// Up and Down in turn keep the offset near the start.
	for (int32 i = 0; i < count; i++)
		session.Key(i % 2 == 0 ? "Up" : "Down");
}

// Sizes spread between the smallest and the largest, in a fixed order that
// no two neighbours share, so that every resize makes new frames.
void Resize(ViewerSession& session, int32 count)
{
	uint32 state = 1;
	for (int32 i = 0; i < count; i++) {
		state = state * 1664525u + 1013904223u;
		int32 width = 200 + int32(state >> 8) % 2801;
		state = state * 1664525u + 1013904223u;
		int32 height = 200 + int32(state >> 8) % 1801;
		if (i % 2 == 0) {
			width = i % 4 == 0 ? 200 : 3000;
			height = i % 4 == 0 ? 200 : 2000;
		}
		session.Resize(width, height);
	}
}

} // namespace

int main(int argc, char** argv)
{
	BenchmarkOptions options = ParseBenchmarkOptions(argc, argv);
	TemporaryFolder folder;
	std::string path = folder.File("data");
	WriteWholeFile(path, PatternBytes(3000 * 4 * 2002));
	ReadWholeFile(path);

	BenchmarkSamples samples;
	RunViewer([&](ViewerSession& session) {
		session.Choose(path);
		quilvex_testing::Frame first = session.Frame();
		Redraw(session, kFirstRedraws);
		double afterFirst = ResidentMebibytes();
		Redraw(session, kAllRedraws - kFirstRedraws);
		double afterAll = ResidentMebibytes();
		Resize(session, kResizes);
		session.Resize(first.width, first.height);
		double afterResizes = ResidentMebibytes();
		// In device pixels, at whatever scale the run has.
		session.Resize(LogicalPixels(options, kLargeWidth),
		               LogicalPixels(options, kLargeHeight));
		Redraw(session, kFirstRedraws);
		double atLargeView = ResidentMebibytes();

		samples.Add("memory/rss_after_100_redraws", afterFirst, "MiB");
		samples.Add("memory/rss_after_10000_redraws", afterAll, "MiB");
		samples.Add("memory/growth_100_to_10000_redraws", afterAll - afterFirst,
		            "MiB");
		samples.Add("memory/rss_after_1000_resizes", afterResizes, "MiB");
		samples.Add("memory/growth_over_1000_resizes", afterResizes - afterAll,
		            "MiB");
		samples.Add("memory/" + options.label + "/rss_at_view/" +
		                std::to_string(kLargeWidth) + "x" +
		                std::to_string(kLargeHeight),
		            atLargeView, "MiB");
	});
	samples.Write(options.samplesPath);
	return 0;
}
