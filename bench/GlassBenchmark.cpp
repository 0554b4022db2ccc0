// A key's whole road as a person waits for it: from the key at the X server
// to the viewer's changed pixels in the server, timed from outside the
// viewer by an X client of the benchmark's own. The real viewer runs on a
// private Xvfb and opens a page-cached 64 MiB file through its open dialog;
// every view size and depth is timed by Up keys, each from XTest's key to
// the DAMAGE event that follows the window's new pixels, and the last
// picture of each is checked against the decoder's own. In the same run: a
// trivial client that answers each key with one shared-memory put of a
// whole frame (the floor of showing a frame), the same floor after the
// caches have been filled with other memory, and again with the frame
// written anew before each put; the decode alone as the decoder benchmark
// times it, the first two keys after a resize, and the viewer's resident
// memory at each view size.
#include <Bitmap.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "BenchmarkSamples.h"
#include "DataFileStream.h"
#include "FloorClient.h"
#include "GlassConnection.h"
#include "GlassWatchdog.h"
#include "PrivateXServer.h"
#include "QuilvexView.h"
#include "ViewingParameters.h"

namespace {

struct ViewSize
{
	int width;
	int height;
};

const ViewSize kViewSizes[] = {{641, 371}, {1920, 1080}, {3840, 2160}};
const int kDepths[] = {1, 4};
const size_t kFileLength = size_t(64) << 20;
// The width that the viewer guesses for a newly opened file.
const int32 kWidthGuess = 640;
// The viewer starts at this depth.
const int32 kFirstDepth = 2;
const int kWarmUpKeys = 10;
const int kResizes = 5;
const unsigned kStepSeconds = 120;
const double kMebibyte = 1024.0 * 1024.0;

const uint32_t kUpSymbol = 0xff52;
const uint32_t kInsertSymbol = 0xff63;
const uint32_t kReturnSymbol = 0xff0d;

typedef std::chrono::steady_clock Clock;

std::string SizeName(const ViewSize& size)
{
	return std::to_string(size.width) + "x" + std::to_string(size.height);
}

double Median(std::vector<double> values)
{
	std::sort(values.begin(), values.end());
	size_t middle = values.size() / 2;
	return values.size() % 2 == 1 ? values[middle]
	                              : (values[middle - 1] + values[middle]) / 2;
}

std::string ViewerPath()
{
	char self[4096];
	ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
	if (length <= 0)
		Fail("cannot find the benchmark's own executable");
	std::string path(self, static_cast<size_t>(length));
	return path.substr(0, path.rfind('/')) + "/../app/quilvex";
}

std::string MakeFolder()
{
	const char* base = getenv("TMPDIR");
	std::string pattern =
	    std::string(base != nullptr ? base : "/tmp") + "/quilvex-glass-XXXXXX";
	if (mkdtemp(pattern.data()) == nullptr)
		Fail("cannot make a temporary folder");
	return pattern;
}

// Written and read back once, so that the page cache holds it.
void WriteDataFile(const std::string& path)
{
	std::vector<char> contents(kFileLength);
	uint32 state = 1;
	for (char& byte : contents) {
		state = state * 1664525u + 1013904223u;
		byte = static_cast<char>(state >> 24);
	}
	{
		std::ofstream out(path, std::ios::binary);
		out.write(contents.data(), std::streamsize(contents.size()));
		if (!out)
			Fail("cannot write the data file");
	}
	std::ifstream in(path, std::ios::binary);
	in.read(contents.data(), std::streamsize(contents.size()));
}

// The floor client's frame stays in the processor's caches from key to key,
// while the viewer's frame is read by the server after the decode has read
// and written more than the caches hold. Reading this much of other memory
// before a floor key leaves the server to read the floor's frame from main
// memory too. Four times the 32 MiB of the machines that it runs on: the
// size that the system reports can be the host's, not the processor's.
const size_t kCacheFillingBytes = size_t(128) << 20;

void FillCachesWithOtherMemory()
{
	static const std::vector<uint64_t> other(kCacheFillingBytes / 8, 1);
	uint64_t sum = 0;
	for (size_t i = 0; i < other.size(); i += 8)
		sum += other[i];
	volatile uint64_t sink = sum;
	(void)sink;
}

double ResidentMebibytes(pid_t process)
{
	std::ifstream status("/proc/" + std::to_string(process) + "/status");
	std::string line;
	while (std::getline(status, line)) {
		if (line.compare(0, 6, "VmRSS:") == 0)
			return std::stod(line.substr(6)) * 1024.0 / kMebibyte;
	}
	Fail("the viewer's resident memory cannot be read");
}

// What the viewer decodes, decoded here by the same decoder from the same
// file: the picture to expect and the decode's time.
class Decoder
{
public:
	explicit Decoder(const std::string& path)
	    : fView(BRect(0, 0, 0, 0)), fStream(OpenDataFileStream(path.c_str()))
	{
		if (fStream == nullptr)
			Fail("cannot open the data file");
	}

	~Decoder()
	{
		DataFile = nullptr;
		fclose(fStream);
	}

	void Set(const ViewSize& size, int32 depth, int32 offset)
	{
		if (fBitmap == nullptr ||
		    fBitmap->Bounds().IntegerWidth() + 1 != size.width ||
		    fBitmap->Bounds().IntegerHeight() + 1 != size.height) {
			fBitmap.reset();
			fBitmap = std::make_unique<BBitmap>(
			    BRect(0, 0, size.width - 1, size.height - 1), B_RGB32);
		}
		BitmapWidthGuess = kWidthGuess;
		BytesPerPixel = depth;
		FileOffset = offset;
		DataFile = fStream;
	}

	double TimedDecode()
	{
		Clock::time_point start = Clock::now();
		fView.FillBitmapWithData(fBitmap.get());
		return std::chrono::duration<double, std::milli>(Clock::now() - start)
		    .count();
	}

	std::vector<uint32_t> Picture()
	{
		fView.FillBitmapWithData(fBitmap.get());
		const uint32_t* words = static_cast<const uint32_t*>(fBitmap->Bits());
		std::vector<uint32_t> picture(words, words + fBitmap->BitsLength() / 4);
		for (uint32_t& pixel : picture)
			pixel &= 0x00ffffff;
		return picture;
	}

private:
	QuilvexView fView;
	FILE* fStream;
	std::unique_ptr<BBitmap> fBitmap;
};

class GlassRun
{
public:
	GlassRun(const BenchmarkOptions& options, const std::string& folder)
	    : fOptions(options), fDataPath(folder + "/data"), fServer(folder),
	      fViewer(-1), fWindow(0), fSize(kViewSizes[0]), fDepth(kFirstDepth),
	      fOffset(0)
	{
		WriteDataFile(fDataPath);
		fDecoder = std::make_unique<Decoder>(fDataPath);
		fX = std::make_unique<GlassConnection>(fServer.Display());
	}

	void Run()
	{
		fViewer = fServer.StartViewer(ViewerPath());
		fWindow = _WaitForWindow("Quilvex");
		_OpenFile();
		for (const ViewSize& size : kViewSizes)
			_MeasureSize(size);
		fSamples.Write(fOptions.samplesPath);
	}

private:
	xcb_window_t _WaitForWindow(const char* name)
	{
		ArmDeadline(kStepSeconds, "the viewer's window");
		for (;;) {
			for (xcb_window_t window : fX->TopLevels()) {
				if (fX->Name(window) == name) {
					alarm(0);
					return window;
				}
			}
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
		}
	}

	// Until two looks, a tenth of a second apart, see the same pixels.
	void _WaitUntilStill(xcb_window_t window, const char* what)
	{
		ArmDeadline(kStepSeconds, what);
		xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(
		    fX->Connection(), xcb_get_geometry(fX->Connection(), window),
		    nullptr);
		if (geometry == nullptr)
			Fail("a window went before it settled");
		int width = geometry->width;
		int height = geometry->height;
		free(geometry);
		std::vector<uint32_t> last;
		for (;;) {
			std::vector<uint32_t> now = fX->Pixels(window, width, height);
			if (!now.empty() && now == last)
				break;
			last = std::move(now);
			std::this_thread::sleep_for(std::chrono::milliseconds(100));
		}
		alarm(0);
	}

	// Insert, the path typed into the dialog and Return, as a person opens a
	// file.
	void _OpenFile()
	{
		std::vector<xcb_window_t> before = fX->TopLevels();
		fX->Focus(fWindow);
		fX->Key(kInsertSymbol);
		ArmDeadline(kStepSeconds, "the open dialog");
		xcb_window_t dialog = 0;
		while (dialog == 0) {
			for (xcb_window_t window : fX->TopLevels()) {
				if (std::find(before.begin(), before.end(), window) ==
				    before.end())
					dialog = window;
			}
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
		}
		fX->Focus(dialog);
		_WaitUntilStill(dialog, "the open dialog to settle");
		fX->Type(fDataPath);
		_WaitUntilStill(dialog, "the typed path");
		fX->Key(kReturnSymbol);
		ArmDeadline(kStepSeconds, "the open dialog to close");
		for (;;) {
			std::vector<xcb_window_t> now = fX->TopLevels();
			if (std::find(now.begin(), now.end(), dialog) == now.end())
				break;
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
		}
		alarm(0);
		fX->Focus(fWindow);
		_WaitForPicture("the opened file");
	}

	// The window shows the decoder's picture of the file at the size, depth
	// and offset that the keys so far have set.
	void _WaitForPicture(const char* what)
	{
		fDecoder->Set(fSize, fDepth, fOffset);
		std::vector<uint32_t> expected = fDecoder->Picture();
		ArmDeadline(kStepSeconds, what);
		while (fX->Pixels(fWindow, fSize.width, fSize.height) != expected)
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
		alarm(0);
	}

	void _Resize(const ViewSize& size)
	{
		fX->Resize(fWindow, size.width, size.height);
		fSize = size;
		_WaitForPicture("the resized view");
	}

	double _Up()
	{
		ArmDeadline(kStepSeconds, "the pixels of a key");
		double time = fX->TimedKey(fWindow, kUpSymbol);
		alarm(0);
		fOffset += kWidthGuess * fDepth;
		return time;
	}

	void _MeasureSize(const ViewSize& size)
	{
		std::string sizeName = SizeName(size);
		_Resize(size);
		std::vector<double> steady;
		for (int32 depth : kDepths) {
			fX->Key('0' + depth);
			fDepth = depth;
			_WaitForPicture("the new depth");
			for (int i = 0; i < kWarmUpKeys; i++)
				_Up();
			std::string depthName = std::to_string(depth) + "bpp";
			steady.clear();
			for (int i = 0; i < fOptions.repetitions; i++)
				steady.push_back(_Up());
			_WaitForPicture("the picture of the last key");
			std::vector<double> decode;
			fDecoder->Set(size, depth, fOffset);
			for (int i = 0; i < fOptions.repetitions; i++)
				decode.push_back(fDecoder->TimedDecode());
			for (size_t i = 0; i < steady.size(); i++) {
				fSamples.Add("glass/" + sizeName + "/" + depthName, steady[i],
				             "ms");
				fSamples.Add("glass/decode/" + sizeName + "/" + depthName,
				             decode[i], "ms");
			}
			fDecodes[depthName] = decode;
			fKeys[depthName] = steady;
		}
		fSamples.Add("memory/rss_at_view/" + sizeName,
		             ResidentMebibytes(fViewer), "MiB");

		// Each resize makes the window's frames anew; the first keys after
		// it draw into frames that the display has not had before.
		double steadyMedian = Median(steady);
		for (int i = 0; i < kResizes; i++) {
			_Resize({size.width - 8, size.height - 8});
			_Resize(size);
			for (int key = 0; key < 2; key++) {
				double time = _Up();
				fSamples.Add("glass/after_resize/" + sizeName, time, "ms");
				fSamples.Add("ratio/after_resize_over_steady/" + sizeName,
				             time / steadyMedian, "ratio");
			}
			_WaitForPicture("the picture after a resize");
		}

		std::vector<double> floor;
		{
			FloorClient client(fServer.Display(), size.width, size.height);
			fX->Focus(client.Window());
			for (int i = -kWarmUpKeys; i < fOptions.repetitions; i++) {
				ArmDeadline(kStepSeconds, "the floor client's pixels");
				double time = fX->TimedKey(client.Window(), kUpSymbol);
				alarm(0);
				if (i >= 0)
					floor.push_back(time);
			}
			// Apart from the floor's own keys, which keep its frame cached.
			for (int i = 0; i < fOptions.repetitions; i++) {
				FillCachesWithOtherMemory();
				ArmDeadline(kStepSeconds, "the floor client's pixels");
				double time = fX->TimedKey(client.Window(), kUpSymbol);
				alarm(0);
				fSamples.Add("glass/floor_cold_caches/" + sizeName, time, "ms");
			}
			// A client that shows new pixels writes them first, and the
			// server then reads them from wherever they were written.
			client.WriteEachFrame(true);
			for (int i = -kWarmUpKeys; i < fOptions.repetitions; i++) {
				ArmDeadline(kStepSeconds, "the floor client's pixels");
				double time = fX->TimedKey(client.Window(), kUpSymbol);
				alarm(0);
				if (i >= 0)
					fSamples.Add("glass/floor_written/" + sizeName, time, "ms");
			}
			fX->StopWatching(client.Window());
		}
		fX->Focus(fWindow);
		for (double time : floor)
			fSamples.Add("glass/floor/" + sizeName, time, "ms");
		// Each key against the floor's and the decode's medians.
		for (int32 depth : kDepths) {
			std::string depthName = std::to_string(depth) + "bpp";
			double under = Median(floor) + Median(fDecodes[depthName]);
			for (double time : fKeys[depthName]) {
				fSamples.Add("ratio/glass_over_floor_plus_decode/" + sizeName +
				                 "/" + depthName,
				             time / under, "ratio");
			}
		}
	}

	const BenchmarkOptions& fOptions;
	std::string fDataPath;
	PrivateXServer fServer;
	std::unique_ptr<GlassConnection> fX;
	std::unique_ptr<Decoder> fDecoder;
	BenchmarkSamples fSamples;
	// This size's keys and decodes by depth, in the order taken.
	std::map<std::string, std::vector<double>> fKeys;
	std::map<std::string, std::vector<double>> fDecodes;
	pid_t fViewer;
	xcb_window_t fWindow;
	ViewSize fSize;
	int32 fDepth;
	int32 fOffset;
};

} // namespace

int main(int argc, char** argv)
{
	BenchmarkOptions options = ParseBenchmarkOptions(argc, argv);
	std::string folder = MakeFolder();
	{
		GlassRun run(options, folder);
		run.Run();
	}
	std::filesystem::remove_all(folder);
	return 0;
}
