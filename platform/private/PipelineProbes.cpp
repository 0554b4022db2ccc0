// The pipeline's listener, kept under a mutex since the host's thread and
// the windows' threads all mark their stages.
#include "PipelineProbes.h"

#include <mutex>

namespace quilvex_platform {

std::atomic<bool> gPipelineListened{false};

namespace {

std::mutex sMutex;
PipelineListener sListener;

} // namespace

void SetPipelineListener(PipelineListener listener)
{
	std::lock_guard<std::mutex> guard(sMutex);
	gPipelineListened = static_cast<bool>(listener);
	sListener = std::move(listener);
}

void TellPipelineListener(PipelineStage stage, int64 window, int64 frame)
{
	PipelineMark mark{stage, window, frame, std::chrono::steady_clock::now()};
	std::lock_guard<std::mutex> guard(sMutex);
	if (sListener)
		sListener(mark);
}

} // namespace quilvex_platform
