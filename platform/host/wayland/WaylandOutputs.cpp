// An output's events come on the presenters' queue. Its state is taken
// from each event as it comes; the compositor ends a change with done, and
// a surface's scale is asked for only after its enter, which comes after
// the output's first done.
#include "WaylandOutputs.h"

#include <wayland-client.h>
#include <xdg-output-unstable-v1-client-protocol.h>

#include <algorithm>
#include <cmath>

namespace quilvex_platform {

struct WaylandOutputs::Output
{
	uint32 name = 0;
	wl_output* output = nullptr;
	zxdg_output_v1* logical = nullptr;
	int32 integerScale = 1;
	int32 modeWidth = 0;
	int32 modeHeight = 0;
	bool sideways = false;
	int32 logicalWidth = 0;

	~Output()
	{
		if (logical != nullptr)
			zxdg_output_v1_destroy(logical);
		wl_output_destroy(output);
	}
};

namespace {

using Output = WaylandOutputs::Output;

void Geometry(void* data, wl_output*, int32, int32, int32, int32, int32,
              const char*, const char*, int32 transform)
{
	// The odd transforms turn the output by a quarter: its mode's width
	// lies along the logical height.
	static_cast<Output*>(data)->sideways = (transform & 1) != 0;
}

void Mode(void* data, wl_output*, uint32 flags, int32 width, int32 height,
          int32)
{
	if ((flags & WL_OUTPUT_MODE_CURRENT) == 0)
		return;
	auto* output = static_cast<Output*>(data);
	output->modeWidth = width;
	output->modeHeight = height;
}

void Done(void*, wl_output*) {}

void Scale(void* data, wl_output*, int32 factor)
{
	static_cast<Output*>(data)->integerScale = std::max(factor, 1);
}

void Name(void*, wl_output*, const char*) {}

void Description(void*, wl_output*, const char*) {}

void LogicalPosition(void*, zxdg_output_v1*, int32, int32) {}

void LogicalSize(void* data, zxdg_output_v1*, int32 width, int32)
{
	static_cast<Output*>(data)->logicalWidth = width;
}

void LogicalDone(void*, zxdg_output_v1*) {}

void LogicalName(void*, zxdg_output_v1*, const char*) {}

void LogicalDescription(void*, zxdg_output_v1*, const char*) {}

} // namespace

WaylandOutputs::WaylandOutputs() = default;

WaylandOutputs::~WaylandOutputs()
{
	fOutputs.clear();
	if (fManager != nullptr)
		zxdg_output_manager_v1_destroy(fManager);
}

void WaylandOutputs::Bind(wl_registry* registry, uint32 name, uint32 version)
{
	static const wl_output_listener kListener = {
	    &Geometry, &Mode, &Done, &Scale, &Name, &Description};
	auto output = std::make_unique<Output>();
	output->name = name;
	// Version 2 is the first with the scale.
	output->output = static_cast<wl_output*>(wl_registry_bind(
	    registry, name, &wl_output_interface, std::min(version, 2u)));
	wl_output_add_listener(output->output, &kListener, output.get());
	_BindLogicalSize(*output);
	fOutputs.push_back(std::move(output));
}

void WaylandOutputs::Remove(uint32 name)
{
	std::erase_if(fOutputs, [&](const std::unique_ptr<Output>& output) {
		return output->name == name;
	});
}

void WaylandOutputs::UseLogicalSizes(zxdg_output_manager_v1* manager)
{
	if (fManager != nullptr) {
		zxdg_output_manager_v1_destroy(manager);
		return;
	}
	fManager = manager;
	for (const std::unique_ptr<Output>& output : fOutputs)
		_BindLogicalSize(*output);
}

double WaylandOutputs::ScaleOf(const wl_output* wanted) const
{
	for (const std::unique_ptr<Output>& output : fOutputs) {
		if (output->output != wanted)
			continue;
		int32 deviceWidth =
		    output->sideways ? output->modeHeight : output->modeWidth;
		if (output->logicalWidth <= 0 || deviceWidth <= 0)
			return output->integerScale;
		// A logical size is whole pixels, so the ratio is near the scale
		// and not on it (1024 / 819 at 1.25).
		double ratio = static_cast<double>(deviceWidth) / output->logicalWidth;
		return std::round(ratio * 120) / 120;
	}
	return 0;
}

void WaylandOutputs::_BindLogicalSize(Output& output)
{
	if (fManager == nullptr || output.logical != nullptr)
		return;
	static const zxdg_output_v1_listener kListener = {
	    &LogicalPosition, &LogicalSize, &LogicalDone, &LogicalName,
	    &LogicalDescription};
	output.logical =
	    zxdg_output_manager_v1_get_xdg_output(fManager, output.output);
	zxdg_output_v1_add_listener(output.logical, &kListener, &output);
}

} // namespace quilvex_platform
