// A held Up key on a large view: 1,000 presses at 200 a second, paced by
// the clock, delivered at the host to a 3840 by 2160 view at 4 bytes per
// pixel. Counts the draws and the most messages that waited in the window's
// queue, times the last press until a frame that carries it is flushed, and
// compares that frame with an independent decode.
#include <Window.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "BenchmarkSamples.h"
#include "PipelineLog.h"
#include "ReferenceDecoder.h"
#include "TemporaryFolder.h"
#include "TestFiles.h"
#include "ViewerSession.h"
#include "ViewingParameters.h"

namespace {

const int32 kWidth = 3840;
const int32 kHeight = 2160;
const int32 kDepth = 4;
const int32 kPresses = 1000;
const std::chrono::microseconds kPressInterval(5000);
const std::chrono::seconds kFrameTimeout(20);
// Each repetition is five seconds of presses; a few give a spread.
const int kRuns = 3;

typedef std::chrono::steady_clock Clock;

double Microseconds(Clock::duration duration)
{
	return std::chrono::duration<double, std::micro>(duration).count();
}

// The time from each update's start until it presented its frame.
std::vector<double> DrawTimes(const std::vector<PipelineLog::Mark>& marks)
{
	std::vector<double> times;
	Clock::time_point started;
	int64 frame = -1;
	for (const PipelineLog::Mark& mark : marks) {
		if (mark.stage == PipelineLog::Stage::kUpdateStarted) {
			started = mark.time;
			frame = mark.frame;
		} else if (mark.stage == PipelineLog::Stage::kFramePresented &&
		           mark.frame == frame) {
			times.push_back(Microseconds(mark.time - started));
		}
	}
	return times;
}

double Median(std::vector<double> values)
{
	if (values.empty())
		return 0;
	std::sort(values.begin(), values.end());
	size_t middle = values.size() / 2;
	return values.size() % 2 != 0 ? values[middle]
	                              : (values[middle - 1] + values[middle]) / 2;
}

void Run(ViewerSession& session, const std::string& path,
         BenchmarkSamples& samples)
{
	BWindow* window = session.Window();
	window->Lock();
	FileOffset = 0;
	window->Unlock();
	session.Key("4");
	window->Lock();
	BitmapWidthGuess = kWidth;
	window->Unlock();
	session.Key("Down");

	PipelineLog log(window);
	int64 updatesBefore = session.Updates();
	quilvex_testing::TakeMostWaitingMessages(window);
	Clock::time_point start = Clock::now();
	for (int32 press = 0; press < kPresses; press++) {
		std::this_thread::sleep_until(start + press * kPressInterval);
		quilvex_testing::SendKey(window, "Up", 0, press > 0);
	}
	std::optional<FrameRoad> road = log.WaitForLastKeyFlushed(kFrameTimeout);
	quilvex_testing::WaitUntilIdle(window);
	if (!road) {
		fprintf(stderr, "key repeat: the last press was never put\n");
		exit(1);
	}
	Clock::duration pressing = Clock::now() - start;

	int64 draws = session.Updates() - updatesBefore;
	int64 mostWaiting = quilvex_testing::TakeMostWaitingMessages(window);
	double drawTime = Median(DrawTimes(log.Marks()));
	double flushed = Microseconds(road->flushed - road->keyDelivered);

	std::vector<uint32_t> expected = session.Expected(path);
	std::vector<uint32_t> colours = session.Colours();
	int64 wrong = 0;
	if (colours.size() != expected.size())
		wrong = static_cast<int64>(std::max(colours.size(), expected.size()));
	else {
		for (size_t i = 0; i < colours.size(); i++)
			wrong += colours[i] != expected[i];
	}
	ViewerState state = session.State();
	int64 lost = kPresses - state.offset / (kWidth * kDepth);

	samples.Add("keyrepeat/presses", kPresses, "count");
	samples.Add("keyrepeat/draws", static_cast<double>(draws), "count");
	samples.Add("keyrepeat/most_waiting_messages",
	            static_cast<double>(mostWaiting), "count");
	samples.Add("keyrepeat/draw_time", drawTime, "us");
	samples.Add("keyrepeat/last_press_to_presented", flushed, "us");
	samples.Add("keyrepeat/last_press_over_draw_time",
	            drawTime > 0 ? flushed / drawTime : 0, "ratio");
	samples.Add("keyrepeat/presses_per_second",
	            kPresses / std::chrono::duration<double>(pressing).count(),
	            "count");
	samples.Add("keyrepeat/lost_presses", static_cast<double>(lost), "count");
	samples.Add("keyrepeat/final_frame_wrong_pixels",
	            static_cast<double>(wrong), "count");
}

} // namespace

int main(int argc, char** argv)
{
	BenchmarkOptions options = ParseBenchmarkOptions(argc, argv);
	TemporaryFolder folder;
	std::string path = folder.File("data");
	WriteWholeFile(
	    path, PatternBytes(size_t(kWidth) * kDepth * (kHeight + kPresses + 1)));
	// Read once, so that the page cache holds it.
	ReadWholeFile(path);

	BenchmarkSamples samples;
	RunViewer([&](ViewerSession& session) {
		session.Choose(path);
		session.Resize(kWidth, kHeight);
		for (int run = 0; run < std::min(kRuns, options.repetitions); run++)
			Run(session, path, samples);
	});
	samples.Write(options.samplesPath);
	return 0;
}
