// The marks that the platform sets along a frame's road, from a key at the
// host to the host's flush, for the benchmarks: the layer's stages, each
// with the time and the frame that the seam reads when the layer marks it.
#ifndef PIPELINE_MARKS_H
#define PIPELINE_MARKS_H

#include <chrono>

#include "../private/Instrumentation.h"

namespace quilvex_testing {

using quilvex_platform::PipelineStage;

struct PipelineMark
{
	PipelineStage stage;
	// The window's number, as its core has it.
	int64 window;
	// The frame's number: the window's count of updates once it is drawn.
	// Marks of keys carry the count of updates finished when they came, and
	// the host's marks the number of the frame that it puts.
	int64 frame;
	std::chrono::steady_clock::time_point time;
};

} // namespace quilvex_testing

#endif // PIPELINE_MARKS_H
