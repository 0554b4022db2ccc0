// The row conversion in plain C++, for every architecture: loops that the
// compiler vectorises with the architecture's own vectors. It is the only
// path off x86-64, and gives exactly the pixels of the others.
#include "RowConversion.h"

#include "PixelConversion.h"

using namespace pixel_conversion;

namespace {

template <int32 kBytesPerPixel>
void ConvertRowPortable(const uint8* source, int32 count, uint32* destination,
                        WriteOrder order)
{
	ConvertRowInRuns<kBytesPerPixel>(
	    source, count, destination, order == WriteOrder::kRightToLeft,
	    [](const uint8* runSource, int32 runCount, uint32* runDestination) {
		    ConvertPixels<kBytesPerPixel>(runSource, 0, runCount,
		                                  runDestination);
	    });
}

} // namespace

void ConvertDataRowPortable(const uint8* source, int32 count,
                            int32 bytesPerPixel, uint32* destination,
                            WriteOrder order)
{
	switch (bytesPerPixel) {
	case 1:
		ConvertRowPortable<1>(source, count, destination, order);
		break;
	case 2:
		ConvertRowPortable<2>(source, count, destination, order);
		break;
	case 3:
		ConvertRowPortable<3>(source, count, destination, order);
		break;
	case 4:
		ConvertRowPortable<4>(source, count, destination, order);
		break;
	}
}
