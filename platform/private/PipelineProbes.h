// Timing probes along the road of a frame, from a key at the host to the
// host's paint, for the benchmarks; one relaxed load when none listens.
#ifndef QUILVEX_PLATFORM_PIPELINE_PROBES_H
#define QUILVEX_PLATFORM_PIPELINE_PROBES_H

#include <atomic>
#include <functional>

#include <PipelineMarks.h>
#include <SupportDefs.h>

namespace quilvex_platform {

using quilvex_testing::PipelineMark;
using quilvex_testing::PipelineStage;

typedef std::function<void(const PipelineMark& mark)> PipelineListener;

extern std::atomic<bool> gPipelineListened;

void SetPipelineListener(PipelineListener listener);
void TellPipelineListener(PipelineStage stage, int64 window, int64 frame);

inline void MarkPipeline(PipelineStage stage, int64 window, int64 frame)
{
	if (gPipelineListened.load(std::memory_order_relaxed))
		TellPipelineListener(stage, window, frame);
}

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_PIPELINE_PROBES_H
