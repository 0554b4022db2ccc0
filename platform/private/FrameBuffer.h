// A window's frame: B_RGB32 words, rows top to bottom, no padding.
#ifndef QUILVEX_PLATFORM_FRAME_BUFFER_H
#define QUILVEX_PLATFORM_FRAME_BUFFER_H

#include <SupportDefs.h>

namespace quilvex_platform {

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
	uint32* const pixels;
	// The window's count of updates when this frame was drawn.
	int64 sequence = 0;
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_FRAME_BUFFER_H
