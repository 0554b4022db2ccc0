// An independent decoder for checking what the viewer shows: it decodes one
// pixel at a time straight from the file's bytes, the plainest way there is.
#ifndef REFERENCE_DECODER_H
#define REFERENCE_DECODER_H

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

// The viewing parameters, as every check holds them.
struct ReferenceParameters
{
	int32_t widthGuess = 640;
	int32_t bytesPerPixel = 2;
	bool flipUpsideDown = true;
	int64_t offset = 0;

	bool operator==(const ReferenceParameters&) const = default;
};

void PrintTo(const ReferenceParameters& parameters, std::ostream* out);

// The picture of a view of the given size, as 0x00RRGGBB colours, rows top
// to bottom; mid-grey where the data does not reach.
std::vector<uint32_t> ReferenceDecode(const std::vector<uint8_t>& file,
                                      const ReferenceParameters& parameters,
                                      int32_t width, int32_t height);

// Bytes that make a picture where every shift of offset or width shows.
std::vector<uint8_t> PatternBytes(size_t size, uint32_t seed = 1);

#endif // REFERENCE_DECODER_H
