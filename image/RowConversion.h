// Converting one data row of any depth into B_RGB32 display pixels.
#ifndef ROW_CONVERSION_H
#define ROW_CONVERSION_H

#include <SupportDefs.h>

// The order in which a row's pixels are stored. The result is the same
// either way; a decode that fills a bitmap in the caches from the bottom up
// goes faster when it writes each row from the right, so that the whole
// bitmap is written in one falling sweep of memory.
enum class WriteOrder { kLeftToRight, kRightToLeft };

// Converts the first count pixels of a data row, bytesPerPixel (1 to 4)
// bytes each from source on, into count B_RGB32 pixels from destination on:
// 1 is grey, 2 is 5-5-5 with each channel in the top five bits of its byte,
// 3 and 4 are blue, green, red (the fourth byte of 4 is skipped). The byte
// that the colour space ignores is 0xff. Reads count * bytesPerPixel bytes
// and nothing after them; the two areas must not overlap.
void ConvertDataRow(const uint8* source, int32 count, int32 bytesPerPixel,
                    uint32* destination, WriteOrder order);

// The conversion that ConvertDataRow runs on this processor: "AVX2" or
// "SSE2" on x86-64, "portable" elsewhere.
const char* RowConversionName();

// The same in plain C++, which every architecture builds; ConvertDataRow
// runs it on every architecture but x86-64.
void ConvertDataRowPortable(const uint8* source, int32 count,
                            int32 bytesPerPixel, uint32* destination,
                            WriteOrder order);

#endif // ROW_CONVERSION_H
