// What the layer tells whoever watches it from outside the program: the
// marks along a frame's road, and the length of the message queues. Each is
// a record of where the layer is and nothing else: the watcher reads the
// time and whatever else it wants to know itself. Nobody watches the shipped
// viewer; there each of these costs one load and one branch that is never
// taken.
#ifndef QUILVEX_PLATFORM_INSTRUMENTATION_H
#define QUILVEX_PLATFORM_INSTRUMENTATION_H

#include <atomic>
#include <cstddef>

#include <SupportDefs.h>

namespace quilvex_platform {

class MessageQueue;
struct WindowCore;

// The stages in their order: the host delivers a key to the window and the
// window's thread has handled it; the window's update starts, a view's
// DrawBitmap starts and ends, and the window has presented the frame to the
// host; the host starts putting it on the display, has put it there, and
// has flushed it to the display.
enum class PipelineStage : int32 {
	kKeyDelivered,
	kKeyHandled,
	kUpdateStarted,
	kDrawBitmapStarted,
	kDrawBitmapEnded,
	kFramePresented,
	kPutStarted,
	kPutEnded,
	kFlushed,
};

class Instrumentation
{
public:
	// In the thread that reached the stage, which may read the window.
	virtual void MarkPipeline(PipelineStage stage,
	                          const WindowCore& window) = 0;
	// Under the queue's lock, after every post: how many messages wait now.
	virtual void MessagesWaiting(const MessageQueue& queue, size_t count) = 0;

protected:
	~Instrumentation() = default;
};

// Null unless something outside the program watches the layer; set before
// the application runs and left in place.
extern std::atomic<Instrumentation*> gInstrumentation;

inline void MarkPipeline(PipelineStage stage, const WindowCore& window)
{
	if (Instrumentation* instrumentation =
	        gInstrumentation.load(std::memory_order_acquire)) [[unlikely]]
		instrumentation->MarkPipeline(stage, window);
}

inline void MarkMessagesWaiting(const MessageQueue& queue, size_t count)
{
	if (Instrumentation* instrumentation =
	        gInstrumentation.load(std::memory_order_acquire)) [[unlikely]]
		instrumentation->MessagesWaiting(queue, count);
}

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_INSTRUMENTATION_H
