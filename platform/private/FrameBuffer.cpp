// The frame's memory is mapped straight from the kernel: it comes zeroed
// without being cleared, and unmapping gives it back at once, whatever the
// allocator's thresholds have become after frames of other sizes.
#include "FrameBuffer.h"

#include <sys/mman.h>

namespace quilvex_platform {

namespace {

size_t Length(int32 width, int32 height)
{
	return static_cast<size_t>(width) * height * sizeof(uint32);
}

uint32* MapPixels(int32 width, int32 height)
{
	if (width <= 0 || height <= 0)
		return nullptr;
	void* mapping = mmap(nullptr, Length(width, height), PROT_READ | PROT_WRITE,
	                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
	if (mapping == MAP_FAILED)
		return nullptr;
	// Large pages, as for bitmaps: each frame is written and read whole.
	madvise(mapping, Length(width, height), MADV_HUGEPAGE);
	return static_cast<uint32*>(mapping);
}

} // namespace

FrameBuffer::FrameBuffer(int32 width, int32 height)
    : width(width), height(height), pixels(MapPixels(width, height))
{
}

FrameBuffer::~FrameBuffer()
{
	if (pixels != nullptr)
		munmap(pixels, Length(width, height));
}

} // namespace quilvex_platform
