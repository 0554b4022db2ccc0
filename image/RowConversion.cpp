// The row conversion that this processor runs, chosen once: on x86-64 the
// AVX2 steps where the processor has them, else the baseline's SSE2; on
// every other architecture the portable loops.
#include "RowConversion.h"

#if QUILVEX_X86_64
#include "RowConversionX86.h"
#endif

namespace {

typedef void (*RowConverter)(const uint8*, int32, int32, uint32*, WriteOrder);

struct RowConversionChoice
{
	const char* name;
	RowConverter convert;
};

RowConversionChoice Choose()
{
#if QUILVEX_X86_64
	if (ProcessorHasAvx2())
		return {"AVX2", ConvertDataRowAvx2};
	return {"SSE2", ConvertDataRowSse2};
#else
	return {"portable", ConvertDataRowPortable};
#endif
}

const RowConversionChoice& Chosen()
{
	static const RowConversionChoice choice = Choose();
	return choice;
}

} // namespace

void ConvertDataRow(const uint8* source, int32 count, int32 bytesPerPixel,
                    uint32* destination, WriteOrder order)
{
	Chosen().convert(source, count, bytesPerPixel, destination, order);
}

const char* RowConversionName()
{
	return Chosen().name;
}
