// The streaming stores' portable twin, for the architectures without
// x86-64's: the C library's own copy and fill, written for each of them.
// Their stores are ordinary ones, which the lock that hands the bitmap over
// orders, and so need no fence of their own.
#include "StreamingStores.h"

#include <cstring>

void StreamBytes(uint8* destination, const uint8* source, size_t length)
{
	memcpy(destination, source, length);
}

void StreamFill(uint8* destination, uint8 value, size_t length)
{
	memset(destination, value, length);
}

void FinishStreaming() {}
