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

void FinishStreamedRows() {}

} // namespace quilvex_platform
