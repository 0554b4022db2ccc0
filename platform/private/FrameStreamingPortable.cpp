// Streamed rows' portable twin, for the architectures without x86-64's
// streaming stores: a plain loop, which the compiler vectorises. Its stores
// are ordinary ones, which the frame's hand-over to the host orders.
#include "FrameStreaming.h"

namespace quilvex_platform {

void StreamOpaqueRow(uint32* __restrict destination,
                     const uint32* __restrict source, int32 count)
{
	for (int32 i = 0; i < count; i++)
		destination[i] = source[i] | kOpaque;
}

void StreamOpaquePairs(uint32* __restrict destination,
                       const uint32* __restrict source, int32 count)
{
	int32 pairs = count / 2;
	for (int32 i = 0; i < pairs; i++) {
		uint32 word = source[i] | kOpaque;
		destination[2 * i] = word;
		destination[2 * i + 1] = word;
	}
	if (count % 2 != 0)
		destination[count - 1] = source[pairs] | kOpaque;
}

void FinishStreamedRows() {}

} // namespace quilvex_platform
