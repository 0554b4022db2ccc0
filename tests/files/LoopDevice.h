// A loop device over a file: a real disk for tests, made through the
// system's loop control. It is made to detach itself once the last holder
// closes it, and the fixture holds it open for its lifetime, so that it goes
// away with the fixture even when a test fails or the process dies.
#ifndef LOOP_DEVICE_H
#define LOOP_DEVICE_H

#include <string>

class LoopDevice
{
public:
	explicit LoopDevice(const std::string& backingFile);
	~LoopDevice();
	LoopDevice(const LoopDevice&) = delete;
	LoopDevice& operator=(const LoopDevice&) = delete;

	// Empty when no loop device could be made; Reason() then says why.
	const std::string& Path() const { return fPath; }
	const std::string& Reason() const { return fReason; }

	// Makes the disk as large as its backing file is now, as `losetup -c`
	// does; false with the reason when the system refuses.
	bool ReadCapacity();

private:
	std::string fPath;
	std::string fReason;
	int fDevice;
};

#endif // LOOP_DEVICE_H
