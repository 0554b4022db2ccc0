// The row conversion in x86-64's own instructions. On the baseline: plain
// loops that the compiler vectorises with SSE2, but for the 3-byte pixels,
// in explicit SSE2 steps of four. With AVX2: explicit steps of eight or
// sixteen pixels. Every path gives exactly the same pixels.
#include "RowConversionX86.h"

#include <immintrin.h>

#include "PixelConversion.h"

using namespace pixel_conversion;

#define AVX2 __attribute__((target("avx2")))

namespace {

// The pixels of a row that steps of stepPixels can take, when each step
// reads overread bytes after its own pixels and no step may read past the
// row.
QUILVEX_ALWAYS_INLINE int32 SteppedPixels(int32 count, int32 bytesPerPixel,
                                          int32 stepPixels, int32 overread)
{
	int32 readable = count * bytesPerPixel - overread;
	return readable > 0 ? readable / (stepPixels * bytesPerPixel) * stepPixels
	                    : 0;
}

// Four 3-byte pixels a step, from one 16-byte load shifted by 0, 3, 6 and 9
// bytes and interleaved; each word's top byte, from the next pixel, is
// overwritten by kOpaque.
QUILVEX_ALWAYS_INLINE void
ConvertBlueGreenRedSse2(const uint8* source, int32 count, uint32* destination)
{
	const __m128i opaque = _mm_set1_epi32(int(kOpaque));
	int32 stepped = SteppedPixels(count, 3, 4, 4);
	for (int32 i = 0; i < stepped; i += 4) {
		__m128i bytes =
		    _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i * 3));
		__m128i first = _mm_unpacklo_epi32(bytes, _mm_srli_si128(bytes, 3));
		__m128i second = _mm_unpacklo_epi32(_mm_srli_si128(bytes, 6),
		                                    _mm_srli_si128(bytes, 9));
		_mm_storeu_si128(
		    reinterpret_cast<__m128i*>(destination + i),
		    _mm_or_si128(_mm_unpacklo_epi64(first, second), opaque));
	}
	ConvertPixels<3>(source, stepped, count, destination);
}

template <int32 kBytesPerPixel>
void ConvertRowSse2(const uint8* source, int32 count, uint32* destination,
                    WriteOrder order)
{
	ConvertRowInRuns<kBytesPerPixel>(
	    source, count, destination, order == WriteOrder::kRightToLeft,
	    [](const uint8* runSource, int32 runCount, uint32* runDestination) {
		    if constexpr (kBytesPerPixel == 3)
			    ConvertBlueGreenRedSse2(runSource, runCount, runDestination);
		    else
			    ConvertPixels<kBytesPerPixel>(runSource, 0, runCount,
			                                  runDestination);
	    });
}

// A step converts kStepPixels pixels from pixel index on: 16 of 2 bytes,
// which are spread at 16 bits a channel before they are widened, 8 of the
// others. A 24-bit step loads 16 bytes twice, 12 bytes apart, and so reads
// 4 bytes past its own 24.
template <int32 kBytesPerPixel>
const int32 kStepPixels = kBytesPerPixel == 2 ? 16 : 8;
template <int32 kBytesPerPixel>
const int32 kStepOverread = kBytesPerPixel == 3 ? 4 : 0;

AVX2 QUILVEX_ALWAYS_INLINE void Store(uint32* destination, __m256i words)
{
	_mm256_storeu_si256(
	    reinterpret_cast<__m256i*>(destination),
	    _mm256_or_si256(words, _mm256_set1_epi32(int(kOpaque))));
}

template <int32 kBytesPerPixel>
AVX2 QUILVEX_ALWAYS_INLINE void ConvertStep(const uint8* source, int32 index,
                                            uint32* destination)
{
	const uint8* pixels = source + index * kBytesPerPixel;
	if constexpr (kBytesPerPixel == 1) {
		__m256i levels = _mm256_cvtepu8_epi32(
		    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels)));
		const __m256i spread = _mm256_setr_epi8(
		    0, 0, 0, -1, 4, 4, 4, -1, 8, 8, 8, -1, 12, 12, 12, -1, 0, 0, 0, -1,
		    4, 4, 4, -1, 8, 8, 8, -1, 12, 12, 12, -1);
		Store(destination + index, _mm256_shuffle_epi8(levels, spread));
	} else if constexpr (kBytesPerPixel == 2) {
		// Pixels 0-3 and 8-11 in the low lane, 4-7 and 12-15 in the high
		// one, so that interleaving the halves of the pixels within each
		// lane gives pixels 0-7, then 8-15.
		__m256i word = _mm256_permute4x64_epi64(
		    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels)), 0xd8);
		const __m256i channel = _mm256_set1_epi16(0xf8);
		__m256i blue = _mm256_and_si256(_mm256_slli_epi16(word, 3), channel);
		__m256i green = _mm256_and_si256(_mm256_srli_epi16(word, 2), channel);
		__m256i red = _mm256_and_si256(_mm256_srli_epi16(word, 7), channel);
		__m256i low = _mm256_or_si256(blue, _mm256_slli_epi16(green, 8));
		Store(destination + index, _mm256_unpacklo_epi16(low, red));
		Store(destination + index + 8, _mm256_unpackhi_epi16(low, red));
	} else if constexpr (kBytesPerPixel == 3) {
		__m256i bytes =
		    _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(pixels + 12),
		                        reinterpret_cast<const __m128i*>(pixels));
		const __m256i spread = _mm256_setr_epi8(
		    0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0, 1, 2, -1,
		    3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
		Store(destination + index, _mm256_shuffle_epi8(bytes, spread));
	} else {
		Store(destination + index,
		      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels)));
	}
}

// The steps, then the pixels after the last step one by one; right to left,
// the same pieces in the opposite order.
template <int32 kBytesPerPixel>
AVX2 void ConvertRowAvx2(const uint8* source, int32 count, uint32* destination,
                         WriteOrder order)
{
	const int32 kStep = kStepPixels<kBytesPerPixel>;
	int32 stepped = SteppedPixels(count, kBytesPerPixel, kStep,
	                              kStepOverread<kBytesPerPixel>);
	if (order == WriteOrder::kLeftToRight) {
		for (int32 i = 0; i < stepped; i += kStep)
			ConvertStep<kBytesPerPixel>(source, i, destination);
		ConvertPixels<kBytesPerPixel>(source, stepped, count, destination);
	} else {
		for (int32 i = count - 1; i >= stepped; i--)
			destination[i] =
			    Convert<kBytesPerPixel>(source + i * kBytesPerPixel);
		for (int32 i = stepped - kStep; i >= 0; i -= kStep)
			ConvertStep<kBytesPerPixel>(source, i, destination);
	}
}

} // namespace

void ConvertDataRowSse2(const uint8* source, int32 count, int32 bytesPerPixel,
                        uint32* destination, WriteOrder order)
{
	switch (bytesPerPixel) {
	case 1:
		ConvertRowSse2<1>(source, count, destination, order);
		break;
	case 2:
		ConvertRowSse2<2>(source, count, destination, order);
		break;
	case 3:
		ConvertRowSse2<3>(source, count, destination, order);
		break;
	case 4:
		ConvertRowSse2<4>(source, count, destination, order);
		break;
	}
}

AVX2 void ConvertDataRowAvx2(const uint8* source, int32 count,
                             int32 bytesPerPixel, uint32* destination,
                             WriteOrder order)
{
	switch (bytesPerPixel) {
	case 1:
		ConvertRowAvx2<1>(source, count, destination, order);
		break;
	case 2:
		ConvertRowAvx2<2>(source, count, destination, order);
		break;
	case 3:
		ConvertRowAvx2<3>(source, count, destination, order);
		break;
	case 4:
		ConvertRowAvx2<4>(source, count, destination, order);
		break;
	}
}

bool ProcessorHasAvx2()
{
	__builtin_cpu_init();
	return __builtin_cpu_supports("avx2");
}
