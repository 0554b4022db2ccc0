// The one pass that a display at a scale of 2 or more costs the X and
// Wayland presenters: a frame written into a buffer of device pixels, each
// pixel a k × k block, beside the copy of a frame that is already of device
// size (k = 1) and memcpy of the same device pixels, at 1920 × 1080 and 3840 ×
// 2160 device pixels.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "DisplayBlocks.h"
#include "FrameBuffer.h"
#include "RegisteredBenchmarks.h"

namespace {

using quilvex_platform::FrameBuffer;
using quilvex_platform::WriteDeviceBlocks;

struct DeviceSize
{
	int32 width;
	int32 height;
};

const DeviceSize kDeviceSizes[] = {{1920, 1080}, {3840, 2160}};

void Blocks(benchmark::State& state, DeviceSize device, int32 block)
{
	FrameBuffer frame(device.width / block, device.height / block);
	for (int32 y = 0; y < frame.height; y++) {
		for (int32 x = 0; x < frame.width; x++)
			frame.Row(y)[x] = static_cast<uint32>(x * 7 + y * 13);
	}
	std::vector<uint32> target(size_t(device.width) * device.height);
	for (auto _ : state) {
		WriteDeviceBlocks(frame, block, target.data(), device.width,
		                  device.height, device.width);
		benchmark::ClobberMemory();
	}
	state.SetBytesProcessed(state.iterations() * target.size() * 4);
}

void CopyFloor(benchmark::State& state, DeviceSize device)
{
	std::vector<uint32> source(size_t(device.width) * device.height, 0x7f);
	std::vector<uint32> target(source.size());
	for (auto _ : state) {
		std::memcpy(target.data(), source.data(), source.size() * 4);
		benchmark::ClobberMemory();
	}
	state.SetBytesProcessed(state.iterations() * target.size() * 4);
}

void Register()
{
	for (const DeviceSize& device : kDeviceSizes) {
		std::string size =
		    std::to_string(device.width) + "x" + std::to_string(device.height);
		for (int32 block = 1; block <= 3; block++) {
			benchmark::RegisterBenchmark(
			    ("blocks/" + size + "/" + std::to_string(block)).c_str(),
			    Blocks, device, block)
			    ->Unit(benchmark::kMicrosecond);
		}
		benchmark::RegisterBenchmark(("floor/memcpy/" + size).c_str(),
		                             CopyFloor, device)
		    ->Unit(benchmark::kMicrosecond);
	}
}

} // namespace

void RegisterBenchmarks()
{
	Register();
}
