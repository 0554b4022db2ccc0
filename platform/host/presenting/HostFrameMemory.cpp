// Frame memory is mapped straight from the kernel: it comes zeroed without
// being cleared, and unmapping gives it back at once, whatever the
// allocator's thresholds have become after frames of other sizes.
#include "HostFrameMemory.h"

#include <atomic>
#include <sys/mman.h>
#include <unistd.h>

#include "Host.h"

namespace quilvex_platform {

namespace {

std::atomic<bool> sFramesShared{false};

// Memory that only the process reads, faulted in on large pages as the
// first draw writes it: each frame is written and read whole.
class PrivateFrameMemory : public FrameMemory
{
public:
	static std::unique_ptr<PrivateFrameMemory> Make(size_t length)
	{
		void* bytes = mmap(nullptr, length, PROT_READ | PROT_WRITE,
		                   MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
		if (bytes == MAP_FAILED)
			return nullptr;
		madvise(bytes, length, MADV_HUGEPAGE);
		return std::unique_ptr<PrivateFrameMemory>(
		    new PrivateFrameMemory(bytes, length));
	}

	~PrivateFrameMemory() override { munmap(fBytes, fLength); }

	void* Bytes() const override { return fBytes; }
	size_t Length() const override { return fLength; }
	// What reads the frame outside the window's thread has done so under
	// the frame exchange's lock.
	void AwaitReaders() override {}

private:
	PrivateFrameMemory(void* bytes, size_t length)
	    : fBytes(bytes), fLength(length)
	{
	}

	void* const fBytes;
	const size_t fLength;
};

} // namespace

std::unique_ptr<SharedFrameMemory> SharedFrameMemory::Make(size_t length)
{
	int file = memfd_create("quilvex-frame", MFD_CLOEXEC);
	if (file < 0)
		return nullptr;
	// Every page of a shared frame is written by the first draw and read by
	// the display; had at once, they cost one call instead of a fault each.
	void* bytes = ftruncate(file, static_cast<off_t>(length)) == 0
	                  ? mmap(nullptr, length, PROT_READ | PROT_WRITE,
	                         MAP_SHARED | MAP_POPULATE, file, 0)
	                  : MAP_FAILED;
	if (bytes == MAP_FAILED) {
		close(file);
		return nullptr;
	}
	madvise(bytes, length, MADV_HUGEPAGE);
	return std::unique_ptr<SharedFrameMemory>(
	    new SharedFrameMemory(file, bytes, length));
}

SharedFrameMemory::SharedFrameMemory(int file, void* bytes, size_t length)
    : fFile(file), fBytes(bytes), fLength(length)
{
}

SharedFrameMemory::~SharedFrameMemory()
{
	// The display lets go of the memory first.
	fMapping.reset();
	munmap(fBytes, fLength);
	close(fFile);
}

void SharedFrameMemory::AwaitReaders()
{
	if (fMapping != nullptr)
		fMapping->AwaitReaders();
}

bool SharedFrameMemory::IsKeptByDisplay()
{
	return fMapping != nullptr && fMapping->IsKept();
}

bool SharedFrameMemory::AwaitReadersFor(std::chrono::milliseconds patience)
{
	return fMapping == nullptr || fMapping->AwaitReadersFor(patience);
}

void SharedFrameMemory::SetMapping(std::unique_ptr<DisplayMapping> mapping)
{
	fMapping = std::move(mapping);
}

void ShareFrameMemory(bool shared)
{
	sFramesShared = shared;
}

std::unique_ptr<FrameMemory> HostMakeFrameMemory(size_t length)
{
	if (length == 0)
		return nullptr;
	// A frame that the display cannot map is sent to it instead.
	if (sFramesShared) {
		if (std::unique_ptr<SharedFrameMemory> shared =
		        SharedFrameMemory::Make(length))
			return shared;
	}
	return PrivateFrameMemory::Make(length);
}

} // namespace quilvex_platform
