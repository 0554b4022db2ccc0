// The reference decoder, and the pattern that test files are made of.
#include "ReferenceDecoder.h"

namespace {

const uint32_t kGrey = 0x7f7f7f;

uint32_t Colour(uint32_t red, uint32_t green, uint32_t blue)
{
	return red << 16 | green << 8 | blue;
}

uint32_t DecodePixel(const uint8_t* source, int32_t bytesPerPixel)
{
	switch (bytesPerPixel) {
	case 1:
		return Colour(source[0], source[0], source[0]);
	case 2: {
		// The low byte comes first: 0x34, 0x12 make 0x1234, whose red 4, green 17 and blue 20
		// become 0x20, 0x88 and 0xa0.
		uint32_t word = source[0] | source[1] << 8;
		return Colour((word >> 10 & 31) * 8, (word >> 5 & 31) * 8,
		              (word & 31) * 8);
	}
	// Three and four bytes share this case, as the fourth byte carries no colour.
	default:
		return Colour(source[2], source[1], source[0]);
	}
}

} // namespace

std::vector<uint32_t> ReferenceDecode(const std::vector<uint8_t>& file,
                                      const ReferenceParameters& parameters,
                                      int32_t width, int32_t height)
{
	std::vector<uint32_t> picture(size_t(width) * height, kGrey);
	int64_t rowBytes =
	    int64_t(parameters.widthGuess) * parameters.bytesPerPixel;
	for (int32_t row = 0; row < height; row++) {
		// In 64 bits, offsets near INT32_MAX cannot overflow. With rows of 8 bytes and a file of
		// 20, row 2 would end at 24, so decoding stops after two rows.
		int64_t start = parameters.offset + row * rowBytes;
		// Only whole data rows are shown.
		if (start + rowBytes > int64_t(file.size()))
			break;
		// Flipped, the first data row lands on the bottom line, so in a height of 5 row 0 goes to
		// y = 4.
		int32_t y = parameters.flipUpsideDown ? height - 1 - row : row;
		for (int32_t x = 0; x < width && x < parameters.widthGuess; x++) {
			picture[size_t(y) * width + x] = DecodePixel(
			    &file[start + int64_t(x) * parameters.bytesPerPixel],
			    parameters.bytesPerPixel);
		}
	}
	return picture;
}

std::vector<uint8_t> PatternBytes(size_t size, uint32_t seed)
{
	std::vector<uint8_t> bytes(size);
	uint32_t state = seed;
	for (size_t i = 0; i < size; i++) {
		// A small linear congruential generator: no two nearby rows alike.
		state = state * 1664525u + 1013904223u;
		// The top byte is taken because the low bits of such a generator repeat after short
		// periods.
		bytes[i] = uint8_t(state >> 24);
	}
	return bytes;
}

void PrintTo(const ReferenceParameters& parameters, std::ostream* out)
{
	*out << "{width " << parameters.widthGuess << ", bpp "
	     << parameters.bytesPerPixel << ", flip " << parameters.flipUpsideDown
	     << ", offset " << parameters.offset << "}";
}
