// Which bitmaps are written past the processor's caches: the same size on
// every machine and architecture.
#include "StreamingStores.h"

namespace {

// Half the 32 MiB last-level cache of a current desktop processor, which
// the display's copy and the rest of the machine share. The same on every
// machine: what the system reports of a virtual machine's caches can be
// the host's.
const size_t kStreamedBitmapBytes = size_t(16) << 20;

} // namespace

bool StreamsBitmapOf(size_t length)
{
	return length >= kStreamedBitmapBytes;
}
