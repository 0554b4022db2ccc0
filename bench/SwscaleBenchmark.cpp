// The decoder's row conversion beside libswscale's conversion of the same
// full-HD frame, from memory into B_RGB32 (swscale's bgra): gray, rgb555le
// and bgr24. Only the speed is compared; swscale widens 5-bit channels in its
// own way.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

#include "RegisteredBenchmarks.h"
#include "RowConversion.h"

namespace {

// Registers two timings for each pixel format, one through ConvertDataRow and one through
// sws_scale, over identical generated source bytes and into one shared destination. Source frames
// and the swscale context are built before the timed loop, so each iteration covers only the
// conversion of one whole frame.
const int32 kColumns = 1920;
const int32 kRows = 1080;

struct Conversion
{
	int32 bytesPerPixel;
	AVPixelFormat format;
	const char* name;
};

// The byte count must agree with the format, since Swscale derives its source stride from the
// first and hands the second to the library; rgb555le, for instance, packs a pixel into 2 bytes.
const Conversion kConversions[] = {
    {1, AV_PIX_FMT_GRAY8, "gray"},
    {2, AV_PIX_FMT_RGB555LE, "rgb555le"},
    {3, AV_PIX_FMT_BGR24, "bgr24"},
};

// A generator with a fixed seed, wrapping at 32 bits, gives both converters the same bytes on
// every run. The top byte is taken because the low bits of such a generator repeat quickly; the
// first state, 1015568748, gives 60.
std::vector<uint8> Frame(int32 bytesPerPixel)
{
	std::vector<uint8> bytes(size_t(kColumns) * kRows * bytesPerPixel);
	uint32 state = 1;
	for (uint8& byte : bytes) {
		state = state * 1664525u + 1013904223u;
		byte = uint8(state >> 24);
	}
	return bytes;
}

// Allocated and zeroed on the first call, then reused, so later benchmarks don't pay for fresh
// pages.
std::vector<uint32>& Destination()
{
	static std::vector<uint32> pixels(size_t(kColumns) * kRows);
	return pixels;
}

void Decoder(benchmark::State& state, Conversion conversion)
{
	std::vector<uint8> source = Frame(conversion.bytesPerPixel);
	std::vector<uint32>& destination = Destination();
	// Rows are packed without padding: at 3 bytes per pixel row 1 starts at source byte 5760 and
	// at destination pixel 1920.
	size_t rowBytes = size_t(kColumns) * conversion.bytesPerPixel;
	for (auto _ : state) {
		for (int32 row = 0; row < kRows; row++) {
			ConvertDataRow(source.data() + row * rowBytes, kColumns,
			               conversion.bytesPerPixel,
			               destination.data() + size_t(row) * kColumns,
			               WriteOrder::kLeftToRight);
		}
		// Makes the compiler treat the written pixels as observed, so the stores stay in the loop.
		benchmark::ClobberMemory();
	}
}

void Swscale(benchmark::State& state, Conversion conversion)
{
	std::vector<uint8> source = Frame(conversion.bytesPerPixel);
	std::vector<uint32>& destination = Destination();
	// Source and destination sizes are equal, so nothing is scaled and only the pixel format
	// changes.
	SwsContext* context =
	    sws_getContext(kColumns, kRows, conversion.format, kColumns, kRows,
	                   AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
	if (context == nullptr) {
		state.SkipWithError("swscale has no such conversion");
		return;
	}
	const uint8* sourcePlanes[] = {source.data()};
	const int sourceStrides[] = {kColumns * conversion.bytesPerPixel};
	uint8* destinationPlanes[] = {reinterpret_cast<uint8*>(destination.data())};
	const int destinationStrides[] = {kColumns * 4};
	for (auto _ : state) {
		sws_scale(context, sourcePlanes, sourceStrides, 0, kRows,
		          destinationPlanes, destinationStrides);
		benchmark::ClobberMemory();
	}
	sws_freeContext(context);
}

void Register()
{
	for (const Conversion& conversion : kConversions) {
		std::string depth = std::to_string(conversion.bytesPerPixel) + "bpp";
		benchmark::RegisterBenchmark(("convert/decoder/" + depth).c_str(),
		                             Decoder, conversion)
		    ->Unit(benchmark::kMicrosecond);
		benchmark::RegisterBenchmark(("convert/swscale/" + depth).c_str(),
		                             Swscale, conversion)
		    ->Unit(benchmark::kMicrosecond);
	}
}

} // namespace

void RegisterBenchmarks()
{
	Register();
}
