// The decoder on a full-HD and a 4K view from a file in the page cache, for
// every depth and direction, beside the two floors that no decoder can go
// below: reading the same rows from the same stream, and writing the
// bitmap's bytes with memcpy. The 4K bitmap is large enough to be written
// past the caches, the full-HD one is not.
#include <benchmark/benchmark.h>

#include <Bitmap.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "DataFileStream.h"
#include "QuilvexView.h"
#include "RegisteredBenchmarks.h"
#include "RowConversion.h"
#include "ViewingParameters.h"

namespace {

struct ViewSize
{
	int32 columns;
	int32 rows;
};

const ViewSize kViewSizes[] = {{1920, 1080}, {3840, 2160}};
const int32 kMostColumns = 3840;
const int32 kMostRows = 2160;

// One file of the largest view's rows at the deepest depth serves every
// view and depth.
class DataFixture
{
public:
	DataFixture()
	{
		const char* folder = getenv("TMPDIR");
		fPath = std::string(folder != nullptr ? folder : "/tmp") +
		        "/quilvex-bench-XXXXXX";
		int fd = mkstemp(fPath.data());
		if (fd < 0) {
			perror(fPath.c_str());
			exit(1);
		}
		std::vector<uint8> contents(size_t(kMostColumns) * kMostRows * 4);
		uint32 state = 1;
		for (uint8& byte : contents) {
			state = state * 1664525u + 1013904223u;
			byte = uint8(state >> 24);
		}
		if (write(fd, contents.data(), contents.size()) !=
		    ssize_t(contents.size())) {
			perror(fPath.c_str());
			exit(1);
		}
		close(fd);
	}

	~DataFixture() { unlink(fPath.c_str()); }

	const char* Path() const { return fPath.c_str(); }

private:
	std::string fPath;
};

const DataFixture& Data()
{
	static const DataFixture data;
	return data;
}

// The viewer's parameters and stream for one benchmark; the stream is
// opened as the viewer opens it, with the same buffering.
class Session
{
public:
	Session(int32 columns, int32 bytesPerPixel, bool flip)
	{
		BitmapWidthGuess = columns;
		BytesPerPixel = bytesPerPixel;
		FlipUpsideDown = flip;
		FileOffset = 0;
		DataFile = OpenDataFileStream(Data().Path());
		if (DataFile == nullptr) {
			perror(Data().Path());
			exit(1);
		}
	}

	~Session() { CloseDataFileStream(); }
};

BRect ViewBounds(ViewSize size)
{
	return BRect(0, 0, size.columns - 1, size.rows - 1);
}

// One bitmap per view for the whole run, as the viewer keeps its own, so
// that no pass pays for the first touch of its memory.
BBitmap& DisplayBitmap(ViewSize size)
{
	static std::map<int32, std::unique_ptr<BBitmap>> bitmaps;
	std::unique_ptr<BBitmap>& bitmap = bitmaps[size.columns];
	if (bitmap == nullptr)
		bitmap = std::make_unique<BBitmap>(ViewBounds(size), B_RGB32);
	return *bitmap;
}

void Decode(benchmark::State& state, ViewSize size, int32 bytesPerPixel,
            bool flip)
{
	Session session(size.columns, bytesPerPixel, flip);
	QuilvexView view(ViewBounds(size));
	BBitmap& bitmap = DisplayBitmap(size);
	for (auto _ : state) {
		view.FillBitmapWithData(&bitmap);
		benchmark::ClobberMemory();
	}
	state.SetBytesProcessed(state.iterations() * bitmap.BitsLength());
}

// What the decoder reads, read the way it reads it, with no conversion.
void ReadFloor(benchmark::State& state, ViewSize size, int32 bytesPerPixel)
{
	Session session(size.columns, bytesPerPixel, true);
	size_t rowBytes = size_t(size.columns) * bytesPerPixel;
	// Placed as the decoder places its own.
	alignas(64) uint8 rowBuffer[kRowBufferSize];
	for (auto _ : state) {
		// As the decoder does: every pass copies the file's bytes from the
		// page cache, none is served from what the stream kept.
		fflush(DataFile);
		fseek(DataFile, FileOffset, SEEK_SET);
		for (int32 row = 0; row < size.rows; row++) {
			if (fread(rowBuffer, rowBytes, 1, DataFile) != 1) {
				state.SkipWithError("the file is short");
				break;
			}
			benchmark::DoNotOptimize(rowBuffer);
		}
		benchmark::ClobberMemory();
	}
}

// What the decoder writes, written as fast as the library can copy it.
void WriteFloor(benchmark::State& state, ViewSize size)
{
	BBitmap& bitmap = DisplayBitmap(size);
	std::vector<uint8> source(bitmap.BitsLength(), 0x7f);
	for (auto _ : state) {
		memcpy(bitmap.Bits(), source.data(), source.size());
		benchmark::ClobberMemory();
	}
	state.SetBytesProcessed(state.iterations() * bitmap.BitsLength());
}

void Register()
{
	auto measure = [](benchmark::internal::Benchmark* benchmark) {
		benchmark->Unit(benchmark::kMicrosecond);
	};
	for (ViewSize size : kViewSizes) {
		std::string view =
		    std::to_string(size.columns) + "x" + std::to_string(size.rows);
		for (int32 depth = 1; depth <= kMaximumBytesPerPixel; depth++) {
			std::string suffix = view + "/" + std::to_string(depth) + "bpp";
			measure(benchmark::RegisterBenchmark(
			    ("decode/" + suffix + "/flipped").c_str(), Decode, size, depth,
			    true));
			measure(benchmark::RegisterBenchmark(
			    ("decode/" + suffix + "/top_down").c_str(), Decode, size, depth,
			    false));
			measure(benchmark::RegisterBenchmark(
			    ("floor/read/" + suffix).c_str(), ReadFloor, size, depth));
		}
		measure(benchmark::RegisterBenchmark(("floor/write/" + view).c_str(),
		                                     WriteFloor, size));
	}
}

} // namespace

void RegisterBenchmarks()
{
	Register();
	// Which of the decoder's row conversions these figures are of.
	benchmark::AddCustomContext("row_conversion", RowConversionName());
}
