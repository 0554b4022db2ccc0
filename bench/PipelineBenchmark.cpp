// A key's road through the real viewer and host, from its delivery at the
// host to the host's flush of the frame that carries it, for three view
// sizes and every depth, with the file in the page cache; split into the
// wait for the window's thread, the decode, DrawBitmap's copy into the
// window's frame, the hand-off to the host, the host's putting the frame on
// the display ("paint") and its flush to the display. Beside it, in the same
// run, memcpy of one frame's bytes. The view sizes are the display's device
// pixels, at whatever scale the run has; each figure is named by them.
#include <Window.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BenchmarkSamples.h"
#include "PipelineLog.h"
#include "ReferenceDecoder.h"
#include "TemporaryFolder.h"
#include "TestFiles.h"
#include "ViewerSession.h"
#include "ViewingParameters.h"

namespace {

struct ViewSize
{
	int32 width;
	int32 height;
};

const ViewSize kViewSizes[] = {{641, 371}, {1920, 1080}, {3840, 2160}};
// Keys before the timed ones, so that the frames and the caches are in use.
const int32 kWarmUpKeys = 20;
const std::chrono::seconds kFrameTimeout(20);

typedef std::chrono::steady_clock Clock;

// The parts of a frame's road, each from one mark to another.
struct Stage
{
	const char* name;
	Clock::time_point FrameRoad::*start;
	Clock::time_point FrameRoad::*end;
};

const Stage kStages[] = {
    {"key_to_presented", &FrameRoad::keyDelivered, &FrameRoad::flushed},
    {"dispatch", &FrameRoad::keyDelivered, &FrameRoad::updateStarted},
    {"decode", &FrameRoad::updateStarted, &FrameRoad::drawBitmapStarted},
    {"draw_bitmap", &FrameRoad::drawBitmapStarted, &FrameRoad::drawBitmapEnded},
    {"hand_off", &FrameRoad::drawBitmapEnded, &FrameRoad::putStarted},
    {"paint", &FrameRoad::putStarted, &FrameRoad::putEnded},
    {"flush", &FrameRoad::putEnded, &FrameRoad::flushed},
};

// Shows the whole view at the depth: every column of the view is a pixel of
// the data row.
void SetDepth(ViewerSession& session, int32 depth)
{
	session.Key(std::to_string(depth).c_str());
	session.Window()->Lock();
	BitmapWidthGuess = session.Window()->Bounds().IntegerWidth() + 1;
	FileOffset = 0;
	session.Window()->Unlock();
}

// One frame's memory copied once, the floor under every copy of a frame.
Clock::duration TimeFrameCopy(std::vector<uint32>& from,
                              std::vector<uint32>& to)
{
	Clock::time_point start = Clock::now();
	memcpy(to.data(), from.data(), from.size() * sizeof(uint32));
	Clock::duration copy = Clock::now() - start;
	// The copy stays observable, so it is never left out.
	if (to[from.size() / 2] != from[from.size() / 2])
		fprintf(stderr, "the copy went wrong\n");
	return copy;
}

void Measure(ViewerSession& session, const BenchmarkOptions& options,
             BenchmarkSamples& samples)
{
	PipelineLog log(session.Window());
	for (const ViewSize& size : kViewSizes) {
		int32 width = LogicalPixels(options, size.width);
		int32 height = LogicalPixels(options, size.height);
		session.Resize(width, height);
		std::string sizeName = std::to_string(DevicePixels(options, width)) +
		                       "x" +
		                       std::to_string(DevicePixels(options, height));
		std::vector<uint32> from(size_t(size.width) * size.height, 0x7f7f7f7f);
		std::vector<uint32> to(from.size(), 0);
		for (int32 depth = 1; depth <= 4; depth++) {
			SetDepth(session, depth);
			std::string prefix = "pipeline/" + options.label + "/" + sizeName +
			                     "/" + std::to_string(depth) + "bpp/";
			for (int i = -kWarmUpKeys; i < options.repetitions; i++) {
				log.Clear();
				// Up and Down in turn keep the offset near the start.
				quilvex_testing::SendKey(session.Window(),
				                         i % 2 == 0 ? "Up" : "Down");
				std::optional<FrameRoad> road =
				    log.WaitForLastKeyFlushed(kFrameTimeout);
				quilvex_testing::WaitUntilIdle(session.Window());
				if (!road) {
					fprintf(stderr, "%s: no frame was put\n", prefix.c_str());
					exit(1);
				}
				Clock::duration copy = TimeFrameCopy(from, to);
				if (i < 0)
					continue;
				for (const Stage& stage : kStages) {
					samples.AddMicroseconds(prefix + stage.name,
					                        (*road).*stage.end -
					                            (*road).*stage.start);
				}
				samples.AddMicroseconds("pipeline/" + options.label + "/" +
				                            sizeName + "/memcpy_frame",
				                        copy);
			}
		}
	}
}

} // namespace

int main(int argc, char** argv)
{
	BenchmarkOptions options = ParseBenchmarkOptions(argc, argv);
	TemporaryFolder folder;
	std::string path = folder.File("data");
	// Two rows more than the largest view at the deepest depth, so that Up
	// never leaves the file.
	const ViewSize& largest = kViewSizes[2];
	WriteWholeFile(
	    path, PatternBytes(size_t(largest.width) * 4 * (largest.height + 2)));
	// Read once, so that the page cache holds it.
	ReadWholeFile(path);

	BenchmarkSamples samples;
	RunViewer([&](ViewerSession& session) {
		session.Choose(path);
		Measure(session, options, samples);
	});
	samples.Write(options.samplesPath);
	return 0;
}
