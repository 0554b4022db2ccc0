// The memory of the windows' frames as the host makes it: in a file that
// the display can map when the display reads frames where they are, plain
// memory of the process otherwise.
#ifndef QUILVEX_PLATFORM_HOST_FRAME_MEMORY_H
#define QUILVEX_PLATFORM_HOST_FRAME_MEMORY_H

#include <chrono>
#include <cstddef>
#include <memory>

#include "FrameBuffer.h"

namespace quilvex_platform {

// The display's mapping of a frame's shared memory, which it reads where it
// is (an X segment, the Wayland buffers over it); the display lets go of the
// memory when this goes.
class DisplayMapping
{
public:
	virtual ~DisplayMapping() = default;

	// Returns once the display has done every read of the memory that it
	// was asked for. Any thread.
	virtual void AwaitReaders() = 0;
	// For a display that may keep the memory as long as it likes: whether it
	// does now, without waiting, and a wait for it to let go of the memory
	// that ends after patience, false then.
	virtual bool IsKept() { return false; }
	virtual bool AwaitReadersFor(std::chrono::milliseconds /*patience*/)
	{
		AwaitReaders();
		return true;
	}
};

class SharedFrameMemory : public FrameMemory
{
public:
	// Null when the memory cannot be had.
	static std::unique_ptr<SharedFrameMemory> Make(size_t length);
	~SharedFrameMemory() override;

	void* Bytes() const override { return fBytes; }
	size_t Length() const override { return fLength; }
	void AwaitReaders() override;
	bool IsKeptByDisplay() override;
	bool AwaitReadersFor(std::chrono::milliseconds patience) override;

	// The file that the display maps.
	int File() const { return fFile; }
	// The host's thread, while the window does not draw into the memory.
	DisplayMapping* Mapping() const { return fMapping.get(); }
	void SetMapping(std::unique_ptr<DisplayMapping> mapping);

private:
	SharedFrameMemory(int file, void* bytes, size_t length);

	const int fFile;
	void* const fBytes;
	const size_t fLength;
	std::unique_ptr<DisplayMapping> fMapping;
};

// Frames made from now on live in memory that another process can map, so
// that the display can read them where they are. The host decides this once,
// before any window is made.
void ShareFrameMemory(bool shared);

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_HOST_FRAME_MEMORY_H
