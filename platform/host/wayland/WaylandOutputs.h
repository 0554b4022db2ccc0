// The compositor's outputs as the presenters' connection binds them, each
// with its scale: the integer wl_output.scale, and, where the compositor
// offers xdg_output, the exact scale of its current mode against its
// logical size.
#ifndef QUILVEX_PLATFORM_WAYLAND_OUTPUTS_H
#define QUILVEX_PLATFORM_WAYLAND_OUTPUTS_H

#include <SupportDefs.h>

#include <memory>
#include <vector>

struct wl_output;
struct wl_registry;
struct zxdg_output_manager_v1;

namespace quilvex_platform {

class WaylandOutputs
{
public:
	WaylandOutputs();
	~WaylandOutputs();

	WaylandOutputs(const WaylandOutputs&) = delete;
	WaylandOutputs& operator=(const WaylandOutputs&) = delete;

	// The registry's global of that name, an output, or its removal.
	void Bind(wl_registry* registry, uint32 name, uint32 version);
	void Remove(uint32 name);
	// Binds the outputs' logical sizes from now on.
	void UseLogicalSizes(zxdg_output_manager_v1* manager);

	// Device pixels per logical pixel on the output: in 120ths, as the
	// fractional scales are, where its logical size is known, else its
	// integer scale; 0 for an output not bound here (Qt binds its own).
	double ScaleOf(const wl_output* output) const;

	struct Output;

private:
	void _BindLogicalSize(Output& output);

	zxdg_output_manager_v1* fManager = nullptr;
	std::vector<std::unique_ptr<Output>> fOutputs;
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_WAYLAND_OUTPUTS_H
