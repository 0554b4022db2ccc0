// A window's frame: B_RGB32 words, rows top to bottom, no padding, in memory
// that the host made for it, or in a bitmap's memory that a window presents
// in place of a copy of the bitmap.
#ifndef QUILVEX_PLATFORM_FRAME_BUFFER_H
#define QUILVEX_PLATFORM_FRAME_BUFFER_H

#include <chrono>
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
	// A display that may keep a shown frame as long as it likes, as a
	// Wayland compositor may, says so here without waiting: the memory is
	// not written while it is kept, and another frame is drawn instead.
	// The thread that draws the frame, or any under the frame exchange's
	// lock while the frame is presented.
	virtual bool IsKeptByDisplay() { return false; }
	// Waits as AwaitReaders() does, but no longer than patience for a
	// display that keeps frames; true when the memory may be written.
	virtual bool AwaitReadersFor(std::chrono::milliseconds /*patience*/)
	{
		AwaitReaders();
		return true;
	}
};

struct FrameBuffer
{
	// Black; pixels is null when the memory cannot be had.
	FrameBuffer(int32 width, int32 height);
	// The pixels of a bitmap's memory, which the window does not draw into.
	FrameBuffer(std::shared_ptr<FrameMemory> bitmapMemory, uint32* pixels,
	            int32 width, int32 height);

	FrameBuffer(const FrameBuffer&) = delete;
	FrameBuffer& operator=(const FrameBuffer&) = delete;

	int32 BytesPerRow() const { return width * 4; }
	uint32* Row(int32 y) const
	{
		return pixels + static_cast<size_t>(y) * width;
	}
	// Where the pixels start in the memory, in bytes.
	size_t Offset() const
	{
		return static_cast<size_t>(reinterpret_cast<const uint8*>(pixels) -
		                           static_cast<const uint8*>(memory->Bytes()));
	}

	const int32 width;
	const int32 height;
	// Null when the memory cannot be had. A bitmap's memory is the bitmap's
	// as well, and outlives the bitmap while the host shows it.
	const std::shared_ptr<FrameMemory> memory;
	uint32* const pixels;
	// The memory is a bitmap's: only the program writes it.
	const bool ofBitmap;
	// The window's count of updates when this frame was drawn.
	int64 sequence = 0;
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_FRAME_BUFFER_H
