// The row conversion, chosen at run time: with AVX2, in explicit steps of
// eight or sixteen pixels; on the baseline x86-64 instruction set, in plain
// loops that the compiler vectorises with SSE2, but for the 3-byte pixels,
// which no compiler gathers well, in explicit SSE2 steps of four. Every path
// gives exactly the same pixels.
#include "RowConversion.h"

#include <bit>
#include <cstring>
#include <immintrin.h>

static_assert(
    std::endian::native == std::endian::little,
    "a B_RGB32 pixel is blue in its lowest byte, as are the data's words");

#define ALWAYS_INLINE inline __attribute__((always_inline))
#define AVX2 __attribute__((target("avx2")))

namespace {

const uint32 kOpaque = 0xff000000;

template <int32 kBytesPerPixel> ALWAYS_INLINE uint32 Convert(const uint8* pixel)
{
	if constexpr (kBytesPerPixel == 1)
		return kOpaque | pixel[0] * 0x010101u;
	if constexpr (kBytesPerPixel == 2) {
		// Blue, green and red each move from their five bits to the top
		// of their byte; bit 15 falls out of every mask.
		uint16 halfWord;
		memcpy(&halfWord, pixel, 2);
		uint32 word = halfWord;
		return kOpaque | (word << 3 & 0xf8) | (word << 6 & 0xf800) |
		       (word << 9 & 0xf80000);
	}
	if constexpr (kBytesPerPixel == 3) {
		return kOpaque | pixel[0] | uint32(pixel[1]) << 8 |
		       uint32(pixel[2]) << 16;
	}
	// The fourth byte lands where kOpaque overwrites it.
	uint32 word;
	memcpy(&word, pixel, 4);
	return kOpaque | word;
}

// The pixels from first up to end, one at a time; the compiler vectorises
// this loop for every depth but 3.
template <int32 kBytesPerPixel>
ALWAYS_INLINE void ConvertPixels(const uint8* __restrict source, int32 first,
                                 int32 end, uint32* __restrict destination)
{
	for (int32 i = first; i < end; i++)
		destination[i] = Convert<kBytesPerPixel>(source + i * kBytesPerPixel);
}

// The pixels of a row that steps of stepPixels can take, when each step
// reads overread bytes after its own pixels and no step may read past the
// row.
ALWAYS_INLINE int32 SteppedPixels(int32 count, int32 bytesPerPixel,
                                  int32 stepPixels, int32 overread)
{
	int32 readable = count * bytesPerPixel - overread;
	return readable > 0 ? readable / (stepPixels * bytesPerPixel) * stepPixels
	                    : 0;
}

// Four 3-byte pixels a step, from one 16-byte load shifted by 0, 3, 6 and 9
// bytes and interleaved; each word's top byte, from the next pixel, is
// overwritten by kOpaque.
ALWAYS_INLINE void ConvertBlueGreenRedSse2(const uint8* source, int32 count,
                                           uint32* destination)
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
ALWAYS_INLINE void ConvertRunBaseline(const uint8* source, int32 count,
                                      uint32* destination)
{
	if constexpr (kBytesPerPixel == 3)
		ConvertBlueGreenRedSse2(source, count, destination);
	else
		ConvertPixels<kBytesPerPixel>(source, 0, count, destination);
}

// The compiler vectorises no falling loop, so right to left the row is
// taken in blocks from its end, each converted left to right.
template <int32 kBytesPerPixel>
void ConvertRowBaseline(const uint8* source, int32 count, uint32* destination,
                        WriteOrder order)
{
	if (order == WriteOrder::kLeftToRight) {
		ConvertRunBaseline<kBytesPerPixel>(source, count, destination);
		return;
	}
	const int32 kBlock = 64;
	for (int32 end = count; end > 0; end -= kBlock) {
		int32 start = end > kBlock ? end - kBlock : 0;
		ConvertRunBaseline<kBytesPerPixel>(source + start * kBytesPerPixel,
		                                   end - start, destination + start);
	}
}

// A step converts kStepPixels pixels from pixel index on: 16 of 2 bytes,
// which are spread at 16 bits a channel before they are widened, 8 of the
// others. A 24-bit step loads 16 bytes twice, 12 bytes apart, and so reads
// 4 bytes past its own 24.
template <int32 kBytesPerPixel>
const int32 kStepPixels = kBytesPerPixel == 2 ? 16 : 8;
template <int32 kBytesPerPixel>
const int32 kStepOverread = kBytesPerPixel == 3 ? 4 : 0;

AVX2 ALWAYS_INLINE void Store(uint32* destination, __m256i words)
{
	_mm256_storeu_si256(
	    reinterpret_cast<__m256i*>(destination),
	    _mm256_or_si256(words, _mm256_set1_epi32(int(kOpaque))));
}

template <int32 kBytesPerPixel>
AVX2 ALWAYS_INLINE void ConvertStep(const uint8* source, int32 index,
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

typedef void (*RowConverter)(const uint8*, int32, int32, uint32*, WriteOrder);

RowConverter ChooseConverter()
{
	__builtin_cpu_init();
	return __builtin_cpu_supports("avx2") ? ConvertDataRowAvx2
	                                      : ConvertDataRowBaseline;
}

} // namespace

void ConvertDataRowBaseline(const uint8* source, int32 count,
                            int32 bytesPerPixel, uint32* destination,
                            WriteOrder order)
{
	switch (bytesPerPixel) {
	case 1:
		ConvertRowBaseline<1>(source, count, destination, order);
		break;
	case 2:
		ConvertRowBaseline<2>(source, count, destination, order);
		break;
	case 3:
		ConvertRowBaseline<3>(source, count, destination, order);
		break;
	case 4:
		ConvertRowBaseline<4>(source, count, destination, order);
		break;
	}
}

void ConvertDataRow(const uint8* source, int32 count, int32 bytesPerPixel,
                    uint32* destination, WriteOrder order)
{
	static const RowConverter converter = ChooseConverter();
	converter(source, count, bytesPerPixel, destination, order);
}
