// A window's frame: B_RGB32 words, rows top to bottom, no padding, in memory
// that the host made for it.
#ifndef QUILVEX_PLATFORM_FRAME_BUFFER_H
#define QUILVEX_PLATFORM_FRAME_BUFFER_H

#include <cstddef>
#include <memory>

#include <SupportDefs.h>

namespace quilvex_platform {

// A frame's memory, made by the host so that the display can read it where
// it is. Freed by its destructor, on any thread.
class FrameMemory
{
public:
	virtual ~FrameMemory() = default;

	// Zeroed when made.
	virtual void* Bytes() const = 0;
	virtual size_t Length() const = 0;
	// Returns once nothing outside the program reads the memory any more,
	// so that it can be written over. Any thread.
	virtual void AwaitReaders() = 0;
};

struct FrameBuffer
{
	// Black; pixels is null when the memory cannot be had.
	FrameBuffer(int32 width, int32 height);

	FrameBuffer(const FrameBuffer&) = delete;
	FrameBuffer& operator=(const FrameBuffer&) = delete;

	int32 BytesPerRow() const { return width * 4; }
	uint32* Row(int32 y) const
	{
		return pixels + static_cast<size_t>(y) * width;
	}

	const int32 width;
	const int32 height;
	// Null when the memory cannot be had.
	const std::unique_ptr<FrameMemory> memory;
	uint32* const pixels;
	// The window's count of updates when this frame was drawn.
	int64 sequence = 0;
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_FRAME_BUFFER_H
