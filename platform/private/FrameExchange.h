// The hand-over of finished frames from a window's thread to the host: three
// buffers that change hands by swapping pointers under a short lock, so that
// neither side waits for the other's drawing and no frame is copied.
#ifndef QUILVEX_PLATFORM_FRAME_EXCHANGE_H
#define QUILVEX_PLATFORM_FRAME_EXCHANGE_H

#include <memory>
#include <mutex>

#include "FrameBuffer.h"

namespace quilvex_platform {

class FrameExchange
{
public:
	FrameExchange();

	// The window's thread hands its finished frame over and gets a buffer
	// back to draw the next one into: one that the host no longer shows, or
	// the previous frame when the host has not taken it yet, or null. True
	// when the host must be told, that is when no notice is outstanding.
	bool Present(std::unique_ptr<FrameBuffer>& frame);

	// The host's thread takes the newest finished frame as the shown one.
	void TakeNewest();
	// The host's thread only: what it shows, or null before the first frame.
	const FrameBuffer* Shown() const { return fShown.get(); }
	// No frame waits for the host and no notice is outstanding.
	bool IsPresented() const;

private:
	mutable std::mutex fMutex;
	std::unique_ptr<FrameBuffer> fWaiting;
	std::unique_ptr<FrameBuffer> fShown;
	bool fWaitingIsNew;
	bool fNoticePending;
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_FRAME_EXCHANGE_H
