// A frame is as large as its memory's words: the host makes the memory, the
// frame names its rows.
#include "FrameBuffer.h"

#include <utility>

#include "Host.h"

namespace quilvex_platform {

namespace {

std::unique_ptr<FrameMemory> MakeMemory(int32 width, int32 height)
{
	if (width <= 0 || height <= 0)
		return nullptr;
	return HostMakeFrameMemory(static_cast<size_t>(width) * height *
	                           sizeof(uint32));
}

} // namespace

FrameBuffer::FrameBuffer(int32 width, int32 height)
    : width(width), height(height), memory(MakeMemory(width, height)),
      pixels(memory != nullptr ? static_cast<uint32*>(memory->Bytes())
                               : nullptr),
      ofBitmap(false)
{
}

FrameBuffer::FrameBuffer(std::shared_ptr<FrameMemory> bitmapMemory,
                         uint32* pixels, int32 width, int32 height)
    : width(width), height(height), memory(std::move(bitmapMemory)),
      pixels(pixels), ofBitmap(true)
{
}

} // namespace quilvex_platform
