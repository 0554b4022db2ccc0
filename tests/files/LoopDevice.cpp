// Making a loop device with LOOP_CONFIGURE, which attaches the backing file
// and sets the flags in one step. Another program may take the free device
// between asking for it and attaching it, so a few are tried.
#include "LoopDevice.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

const int kAttempts = 8;

std::string Failure(const char* what, int error)
{
	return std::string(what) + ": " + strerror(error);
}

} // namespace

LoopDevice::LoopDevice(const std::string& backingFile) : fDevice(-1)
{
	int control = open("/dev/loop-control", O_RDWR | O_CLOEXEC);
	if (control < 0) {
		fReason = Failure("/dev/loop-control", errno);
		return;
	}
	int backing = open(backingFile.c_str(), O_RDWR | O_CLOEXEC);
	if (backing < 0) {
		fReason = Failure(backingFile.c_str(), errno);
		close(control);
		return;
	}
	for (int attempt = 0; attempt < kAttempts && fDevice < 0; attempt++) {
		int number = ioctl(control, LOOP_CTL_GET_FREE);
		if (number < 0) {
			fReason = Failure("LOOP_CTL_GET_FREE", errno);
			break;
		}
		std::string path = "/dev/loop" + std::to_string(number);
		int device = open(path.c_str(), O_RDWR | O_CLOEXEC);
		if (device < 0) {
			fReason = Failure(path.c_str(), errno);
			continue;
		}
		loop_config config = {};
		config.fd = uint32_t(backing);
		config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
		if (ioctl(device, LOOP_CONFIGURE, &config) != 0) {
			fReason = Failure("LOOP_CONFIGURE", errno);
			close(device);
			continue;
		}
		fDevice = device;
		fPath = path;
		fReason.clear();
	}
	close(backing);
	close(control);
}

LoopDevice::~LoopDevice()
{
	if (fDevice < 0)
		return;
	// The last close detaches it.
	close(fDevice);
}

bool LoopDevice::ReadCapacity()
{
	if (ioctl(fDevice, LOOP_SET_CAPACITY, 0) == 0)
		return true;
	fReason = Failure("LOOP_SET_CAPACITY", errno);
	return false;
}
