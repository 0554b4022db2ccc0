// The row conversion is written as plain loops that the compiler turns into
// vector code: once for the baseline x86-64 instruction set, and once more
// for AVX2, chosen at run time. The baseline cannot gather 3-byte pixels,
// so without AVX2 the 24-bit loop stays scalar; every loop gives the same
// exact result either way.
#include "RowConversion.h"

#include <bit>

static_assert(std::endian::native == std::endian::little,
              "a B_RGB32 pixel is blue in its lowest byte");

namespace {

const uint32 kOpaque = 0xff000000;

template <int32 kBytesPerPixel>
inline __attribute__((always_inline)) uint32 Convert(const uint8* pixel)
{
	if constexpr (kBytesPerPixel == 1)
		return kOpaque | pixel[0] * 0x010101u;
	if constexpr (kBytesPerPixel == 2) {
		// Blue, green and red each move from their five bits to the top
		// of their byte; bit 15 falls out of every mask.
		uint32 word = pixel[0] | uint32(pixel[1]) << 8;
		return kOpaque | (word << 3 & 0xf8) | (word << 6 & 0xf800) |
		       (word << 9 & 0xf80000);
	}
	return kOpaque | pixel[0] | uint32(pixel[1]) << 8 | uint32(pixel[2]) << 16;
}

template <int32 kBytesPerPixel>
inline __attribute__((always_inline)) void
ConvertPixels(const uint8* __restrict source, int32 count,
              uint32* __restrict destination)
{
	for (int32 i = 0; i < count; i++)
		destination[i] = Convert<kBytesPerPixel>(source + i * kBytesPerPixel);
}

inline __attribute__((always_inline)) void ConvertAnyDepth(const uint8* source,
                                                           int32 count,
                                                           int32 bytesPerPixel,
                                                           uint32* destination)
{
	switch (bytesPerPixel) {
	case 1:
		ConvertPixels<1>(source, count, destination);
		break;
	case 2:
		ConvertPixels<2>(source, count, destination);
		break;
	case 3:
		ConvertPixels<3>(source, count, destination);
		break;
	case 4:
		ConvertPixels<4>(source, count, destination);
		break;
	}
}

void ConvertBaseline(const uint8* source, int32 count, int32 bytesPerPixel,
                     uint32* destination)
{
	ConvertAnyDepth(source, count, bytesPerPixel, destination);
}

__attribute__((target("avx2"))) void ConvertAvx2(const uint8* source,
                                                 int32 count,
                                                 int32 bytesPerPixel,
                                                 uint32* destination)
{
	ConvertAnyDepth(source, count, bytesPerPixel, destination);
}

typedef void (*RowConverter)(const uint8*, int32, int32, uint32*);

RowConverter ChooseConverter()
{
	__builtin_cpu_init();
	return __builtin_cpu_supports("avx2") ? ConvertAvx2 : ConvertBaseline;
}

} // namespace

void ConvertDataRow(const uint8* source, int32 count, int32 bytesPerPixel,
                    uint32* destination)
{
	static const RowConverter converter = ChooseConverter();
	converter(source, count, bytesPerPixel, destination);
}
