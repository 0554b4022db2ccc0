// A window's frame: B_RGB32 words, rows top to bottom, no padding.
#ifndef QUILVEX_PLATFORM_FRAME_BUFFER_H
#define QUILVEX_PLATFORM_FRAME_BUFFER_H

#include <memory>

#include <SupportDefs.h>

namespace quilvex_platform {

// What the display keeps of a frame that it reads straight from the frame's
// memory; it lets go of it when the frame goes.
class FrameAttachment
{
public:
	virtual ~FrameAttachment() = default;
};

struct FrameBuffer
{
	// Black; pixels is null when the memory cannot be had.
	FrameBuffer(int32 width, int32 height);
	~FrameBuffer();

	FrameBuffer(const FrameBuffer&) = delete;
	FrameBuffer& operator=(const FrameBuffer&) = delete;

	int32 BytesPerRow() const { return width * 4; }
	uint32* Row(int32 y) const
	{
		return pixels + static_cast<size_t>(y) * width;
	}

	const int32 width;
	const int32 height;
	// The file of the frame's memory when frames are shared with the
	// display, -1 otherwise.
	const int memoryFile;
	uint32* const pixels;
	// The window's count of updates when this frame was drawn.
	int64 sequence = 0;
	// Set and used only by the thread that shows the frame.
	mutable std::unique_ptr<FrameAttachment> attachment;
};

// Frames made from now on live in memory that another process can map, so
// that the display can read them where they are. The host decides this once,
// before any window is made.
void ShareFrameMemory(bool shared);

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_FRAME_BUFFER_H
