// The marks that the platform sets along a frame's road, from a key at the
// host to the host's flush, for the benchmarks. The platform's probes set
// them and the testing seam hands them on.
#ifndef PIPELINE_MARKS_H
#define PIPELINE_MARKS_H

#include <chrono>

#include <SupportDefs.h>

namespace quilvex_testing {

// The stages in their order: the host delivers a key to the window and the
// window's thread has handled it; the window's update starts, a view's
// DrawBitmap starts and ends, and the frame is handed to the host; the host
// takes it, starts painting it, has painted it, and has flushed it to the
// native window.
enum class PipelineStage : int32 {
	kKeyDelivered,
	kKeyHandled,
	kUpdateStarted,
	kDrawBitmapStarted,
	kDrawBitmapEnded,
	kFrameHandedOver,
	kFrameTaken,
	kPaintStarted,
	kPaintEnded,
	kPresented,
};

struct PipelineMark
{
	PipelineStage stage;
	// The window, as WindowId() names it.
	int64 window;
	// The frame's number: the window's UpdateCount once it is drawn. Marks
	// of keys carry the count of updates finished when they came.
	int64 frame;
	std::chrono::steady_clock::time_point time;
};

} // namespace quilvex_testing

#endif // PIPELINE_MARKS_H
