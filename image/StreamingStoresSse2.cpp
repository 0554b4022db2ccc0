// The streaming stores, in SSE2's 16-byte blocks, which every x86-64
// processor has; they are bounded by the memory's speed, not by their
// width.
#include "StreamingStores.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>

namespace {

const size_t kBlock = 16;

// The bytes from destination up to its first aligned block, at most length.
size_t HeadBytes(const uint8* destination, size_t length)
{
	size_t misalignment = reinterpret_cast<uintptr_t>(destination) % kBlock;
	return std::min(length, misalignment == 0 ? 0 : kBlock - misalignment);
}

} // namespace

void StreamBytes(uint8* destination, const uint8* source, size_t length)
{
	size_t head = HeadBytes(destination, length);
	memcpy(destination, source, head);
	size_t done = head;
	for (; done + kBlock <= length; done += kBlock) {
		_mm_stream_si128(
		    reinterpret_cast<__m128i*>(destination + done),
		    _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + done)));
	}
	memcpy(destination + done, source + done, length - done);
}

void StreamFill(uint8* destination, uint8 value, size_t length)
{
	size_t head = HeadBytes(destination, length);
	memset(destination, value, head);
	const __m128i block = _mm_set1_epi8(static_cast<char>(value));
	size_t done = head;
	for (; done + kBlock <= length; done += kBlock)
		_mm_stream_si128(reinterpret_cast<__m128i*>(destination + done), block);
	memset(destination + done, value, length - done);
}

void FinishStreaming()
{
	_mm_sfence();
}
