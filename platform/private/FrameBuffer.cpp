// The frame's memory is mapped straight from the kernel: it comes zeroed
// without being cleared, and unmapping gives it back at once, whatever the
// allocator's thresholds have become after frames of other sizes.
#include "FrameBuffer.h"

#include <atomic>
#include <sys/mman.h>
#include <unistd.h>

namespace quilvex_platform {

namespace {

std::atomic<bool> sFramesShared{false};

size_t Length(int32 width, int32 height)
{
	return static_cast<size_t>(width) * height * sizeof(uint32);
}

int MakeMemoryFile(int32 width, int32 height)
{
	if (!sFramesShared || width <= 0 || height <= 0)
		return -1;
	int file = memfd_create("quilvex-frame", MFD_CLOEXEC);
	if (file < 0)
		return -1;
	if (ftruncate(file, static_cast<off_t>(Length(width, height))) != 0) {
		close(file);
		return -1;
	}
	return file;
}

uint32* MapPixels(int32 width, int32 height, int memoryFile)
{
	if (width <= 0 || height <= 0)
		return nullptr;
	// Every page of a shared frame is written by the first draw and read by
	// the display; had at once, they cost one call instead of a fault each.
	// (Private frames fault in on large pages instead.)
	void* mapping =
	    memoryFile >= 0
	        ? mmap(nullptr, Length(width, height), PROT_READ | PROT_WRITE,
	               MAP_SHARED | MAP_POPULATE, memoryFile, 0)
	        : mmap(nullptr, Length(width, height), PROT_READ | PROT_WRITE,
	               MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
	if (mapping == MAP_FAILED)
		return nullptr;
	// Large pages, as for bitmaps: each frame is written and read whole.
	madvise(mapping, Length(width, height), MADV_HUGEPAGE);
	return static_cast<uint32*>(mapping);
}

} // namespace

FrameBuffer::FrameBuffer(int32 width, int32 height)
    : width(width), height(height), memoryFile(MakeMemoryFile(width, height)),
      pixels(MapPixels(width, height, memoryFile))
{
}

FrameBuffer::~FrameBuffer()
{
	// The display lets go of the memory first.
	attachment.reset();
	if (pixels != nullptr)
		munmap(pixels, Length(width, height));
	if (memoryFile >= 0)
		close(memoryFile);
}

void ShareFrameMemory(bool shared)
{
	sFramesShared = shared;
}

} // namespace quilvex_platform
