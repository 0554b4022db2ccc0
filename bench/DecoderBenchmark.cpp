// The decoder on a full-HD view from a file in the page cache, for every
// depth and direction, beside the two floors that no decoder can go below:
// reading the same rows from the same stream, and writing the bitmap's
// bytes with memcpy.
#include <benchmark/benchmark.h>

#include <Bitmap.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "DataFileStream.h"
#include "QuilvexView.h"
#include "RegisteredBenchmarks.h"
#include "RowConversion.h"
#include "ViewingParameters.h"

namespace {

const int32 kColumns = 1920;
const int32 kRows = 1080;

// One file of full rows at the deepest depth serves every depth.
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
		std::vector<uint8> contents(size_t(kColumns) * kRows * 4);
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
	Session(int32 bytesPerPixel, bool flip)
	{
		BitmapWidthGuess = kColumns;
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

BBitmap& DisplayBitmap()
{
	static BBitmap bitmap(BRect(0, 0, kColumns - 1, kRows - 1), B_RGB32);
	return bitmap;
}

void Decode(benchmark::State& state, int32 bytesPerPixel, bool flip)
{
	Session session(bytesPerPixel, flip);
	QuilvexView view(BRect(0, 0, kColumns - 1, kRows - 1));
	BBitmap& bitmap = DisplayBitmap();
	for (auto _ : state) {
		view.FillBitmapWithData(&bitmap);
		benchmark::ClobberMemory();
	}
	state.SetBytesProcessed(state.iterations() * bitmap.BitsLength());
}

// What the decoder reads, read the way it reads it, with no conversion.
void ReadFloor(benchmark::State& state, int32 bytesPerPixel)
{
	Session session(bytesPerPixel, true);
	size_t rowBytes = size_t(kColumns) * bytesPerPixel;
	// Placed as the decoder places its own.
	alignas(64) uint8 rowBuffer[kRowBufferSize];
	for (auto _ : state) {
		// As the decoder does: every pass copies the file's bytes from the
		// page cache, none is served from what the stream kept.
		fflush(DataFile);
		fseek(DataFile, FileOffset, SEEK_SET);
		for (int32 row = 0; row < kRows; row++) {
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
void WriteFloor(benchmark::State& state)
{
	BBitmap& bitmap = DisplayBitmap();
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
	for (int32 depth = 1; depth <= kMaximumBytesPerPixel; depth++) {
		std::string suffix = std::to_string(depth) + "bpp";
		measure(benchmark::RegisterBenchmark(
		    ("decode/" + suffix + "/flipped").c_str(), Decode, depth, true));
		measure(benchmark::RegisterBenchmark(
		    ("decode/" + suffix + "/top_down").c_str(), Decode, depth, false));
		measure(benchmark::RegisterBenchmark(("floor/read/" + suffix).c_str(),
		                                     ReadFloor, depth));
	}
	measure(benchmark::RegisterBenchmark("floor/write", WriteFloor));
}

} // namespace

void RegisterBenchmarks()
{
	Register();
	// Which of the decoder's row conversions these figures are of.
	benchmark::AddCustomContext("row_conversion", RowConversionName());
}
