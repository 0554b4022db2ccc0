// The frame's memory comes zeroed from calloc, which for a large frame maps
// fresh pages instead of clearing them.
#include "FrameBuffer.h"

#include <cstdlib>

namespace quilvex_platform {

namespace {

uint32* AllocatePixels(int32 width, int32 height)
{
	if (width <= 0 || height <= 0)
		return nullptr;
	return static_cast<uint32*>(
	    calloc(static_cast<size_t>(width) * height, sizeof(uint32)));
}

} // namespace

FrameBuffer::FrameBuffer(int32 width, int32 height)
    : width(width), height(height), pixels(AllocatePixels(width, height))
{
}

FrameBuffer::~FrameBuffer()
{
	free(pixels);
}

} // namespace quilvex_platform
