// The row conversion in x86-64's own instructions: the baseline's SSE2,
// which every x86-64 processor has, and AVX2, which most have.
#ifndef ROW_CONVERSION_X86_H
#define ROW_CONVERSION_X86_H

#include "RowConversion.h"

// As ConvertDataRow: the plain loops that the compiler vectorises with SSE2,
// but for the 3-byte pixels, which it gathers badly, in explicit SSE2 steps.
void ConvertDataRowSse2(const uint8* source, int32 count, int32 bytesPerPixel,
                        uint32* destination, WriteOrder order);

// As ConvertDataRow, in explicit AVX2 steps; only for a processor that
// ProcessorHasAvx2.
void ConvertDataRowAvx2(const uint8* source, int32 count, int32 bytesPerPixel,
                        uint32* destination, WriteOrder order);

bool ProcessorHasAvx2();

#endif // ROW_CONVERSION_X86_H
