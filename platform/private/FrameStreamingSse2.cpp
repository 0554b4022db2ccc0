// Streamed rows in SSE2's 16-byte stores, which every x86-64 processor has.
#include "FrameStreaming.h"

#include <cstdint>
#include <emmintrin.h>

namespace quilvex_platform {

// Both copies store single words until the destination reaches a 16-byte boundary, stream whole
// blocks from there, and store the remainder singly. Streaming stores are weakly ordered, so the
// caller ends its rows with FinishStreamedRows() before it hands the frame over.
void StreamOpaqueRow(uint32* destination, const uint32* source, int32 count)
{
	int32 i = 0;
	// The streaming store faults on an address that is not 16-byte aligned; the source may lie at
	// any word, since its load is an unaligned one.
	for (; i < count && reinterpret_cast<uintptr_t>(destination + i) % 16 != 0;
	     i++)
		destination[i] = source[i] | kOpaque;
	const __m128i opaque = _mm_set1_epi32(static_cast<int>(kOpaque));
	for (; i + 4 <= count; i += 4) {
		__m128i pixels =
		    _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
		_mm_stream_si128(reinterpret_cast<__m128i*>(destination + i),
		                 _mm_or_si128(pixels, opaque));
	}
	for (; i < count; i++)
		destination[i] = source[i] | kOpaque;
}

void StreamOpaquePairs(uint32* destination, const uint32* source, int32 count)
{
	int32 x = 0;
	for (; x < count && reinterpret_cast<uintptr_t>(destination + x) % 16 != 0;
	     x++)
		destination[x] = source[x / 2] | kOpaque;
	// A pair cut by the alignment leaves the rest for the plain loop.
	if (x % 2 == 0) {
		const __m128i opaque = _mm_set1_epi32(static_cast<int>(kOpaque));
		for (; x + 8 <= count; x += 8) {
			__m128i pixels =
			    _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(
			                     source + x / 2)),
			                 opaque);
			// Four source pixels a b c d become a a b b in this store and c c d d in the next.
			_mm_stream_si128(reinterpret_cast<__m128i*>(destination + x),
			                 _mm_unpacklo_epi32(pixels, pixels));
			_mm_stream_si128(reinterpret_cast<__m128i*>(destination + x + 4),
			                 _mm_unpackhi_epi32(pixels, pixels));
		}
	}
	for (; x < count; x++)
		destination[x] = source[x / 2] | kOpaque;
}

void FinishStreamedRows()
{
	_mm_sfence();
}

} // namespace quilvex_platform
