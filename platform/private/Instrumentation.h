// What the layer tells whoever watches it from outside the program: the
// marks along a frame's road, and the length of the message queues. Nobody
// watches the shipped viewer; there each of these costs one load and one branch
// that is never taken.
#ifndef QUILVEX_PLATFORM_INSTRUMENTATION_H
#define QUILVEX_PLATFORM_INSTRUMENTATION_H

#include <atomic>
#include <chrono>
#include <cstddef>

#include <SupportDefs.h>

namespace quilvex_platform {

class MessageQueue;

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
	// The window's number, as its core has it.
	int64 window;
	// The frame's number: the window's count of updates once it is drawn.
	// Marks of keys carry the count of updates finished when they came.
	int64 frame;
	std::chrono::steady_clock::time_point time;
};

class Instrumentation
{
public:
	// In the thread that reached the stage.
	virtual void MarkPipeline(PipelineStage stage, int64 window,
	                          int64 frame) = 0;
	// Under the queue's lock, after every post: how many messages wait now.
	virtual void MessagesWaiting(const MessageQueue& queue, size_t count) = 0;

protected:
	~Instrumentation() = default;
};

// Null unless something outside the program watches the layer; set before
// the application runs and left in place.
extern std::atomic<Instrumentation*> gInstrumentation;

inline Instrumentation* WatchingInstrumentation()
{
	return gInstrumentation.load(std::memory_order_acquire);
}

inline void MarkPipeline(PipelineStage stage, int64 window, int64 frame)
{
	if (Instrumentation* instrumentation = WatchingInstrumentation())
	    [[unlikely]]
		instrumentation->MarkPipeline(stage, window, frame);
}

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_INSTRUMENTATION_H
