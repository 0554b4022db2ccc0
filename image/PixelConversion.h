// One data pixel of each depth as a B_RGB32 word, and runs of them in plain
// loops: what every way of converting a row shares, and the whole of the
// portable one.
#ifndef PIXEL_CONVERSION_H
#define PIXEL_CONVERSION_H

#include <bit>
#include <cstring>

#include <SupportDefs.h>

static_assert(
    std::endian::native == std::endian::little,
    "a B_RGB32 pixel is blue in its lowest byte, as are the data's words");

#define QUILVEX_ALWAYS_INLINE inline __attribute__((always_inline))

namespace pixel_conversion {

const uint32 kOpaque = 0xff000000;

template <int32 kBytesPerPixel>
QUILVEX_ALWAYS_INLINE uint32 Convert(const uint8* pixel)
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

// The pixels from first up to end, one at a time. GCC vectorises this loop
// for every depth on arm64, whose loads split three interleaved bytes into
// three registers; on x86-64 for every depth but 3.
template <int32 kBytesPerPixel>
QUILVEX_ALWAYS_INLINE void ConvertPixels(const uint8* __restrict source,
                                         int32 first, int32 end,
                                         uint32* __restrict destination)
{
	for (int32 i = first; i < end; i++)
		destination[i] = Convert<kBytesPerPixel>(source + i * kBytesPerPixel);
}

// The compiler vectorises no falling loop, so right to left the row is
// taken in blocks from its end, each converted left to right by run.
template <int32 kBytesPerPixel, typename Run>
QUILVEX_ALWAYS_INLINE void ConvertRowInRuns(const uint8* source, int32 count,
                                            uint32* destination,
                                            bool rightToLeft, Run run)
{
	if (!rightToLeft) {
		run(source, count, destination);
		return;
	}
	const int32 kBlock = 64;
	for (int32 end = count; end > 0; end -= kBlock) {
		int32 start = end > kBlock ? end - kBlock : 0;
		run(source + start * kBytesPerPixel, end - start, destination + start);
	}
}

} // namespace pixel_conversion

#endif // PIXEL_CONVERSION_H
