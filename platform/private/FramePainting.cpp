// Fills and copies, row by row over plain memory, so that the compiler can
// vectorise each row.
#include "FramePainting.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "FrameStreaming.h"

namespace quilvex_platform {

namespace {

// Far outside of every frame, and exact as a float.
const int32 kCoordinateLimit = 1 << 30;
// Copies at least this large go past the caches: the frame is read next by
// the display, not by this thread, and its lines would only push out the
// data that the next decode reads.
const size_t kStreamingCopyBytes = 1 << 20;

int32 PixelCoordinate(float value)
{
	// NaN and the far outside both end up outside of every frame.
	if (!(value > -kCoordinateLimit))
		return -kCoordinateLimit;
	if (!(value < kCoordinateLimit))
		return kCoordinateLimit;
	return static_cast<int32>(std::floor(value));
}

void CopyRow(uint32* destination, const uint32* source, int32 count)
{
	for (int32 i = 0; i < count; i++)
		destination[i] = source[i] | kOpaque;
}

} // namespace

PixelRect CoveredPixels(BRect rect)
{
	return PixelRect{PixelCoordinate(rect.left), PixelCoordinate(rect.top),
	                 PixelCoordinate(rect.right), PixelCoordinate(rect.bottom)};
}

PixelRect Intersection(PixelRect first, PixelRect second)
{
	return PixelRect{std::max(first.left, second.left),
	                 std::max(first.top, second.top),
	                 std::min(first.right, second.right),
	                 std::min(first.bottom, second.bottom)};
}

PixelRect WholeFrame(const FrameBuffer& frame)
{
	return PixelRect{0, 0, frame.width - 1, frame.height - 1};
}

uint32 FrameWord(rgb_color color)
{
	return kOpaque | static_cast<uint32>(color.red) << 16 |
	       static_cast<uint32>(color.green) << 8 | color.blue;
}

void FillPixels(FrameBuffer& frame, PixelRect rect, uint32 pixel)
{
	rect = Intersection(rect, WholeFrame(frame));
	if (rect.IsEmpty() || frame.pixels == nullptr)
		return;
	for (int32 y = rect.top; y <= rect.bottom; y++) {
		uint32* row = frame.Row(y);
		std::fill(row + rect.left, row + rect.right + 1, pixel);
	}
}

void CopyPixels(FrameBuffer& frame, PixelRect clip, int32 x, int32 y,
                const uint8* bits, int32 bytesPerRow, int32 width, int32 height)
{
	if (frame.pixels == nullptr || width <= 0 || height <= 0)
		return;
	int64 right = static_cast<int64>(x) + width - 1;
	int64 bottom = static_cast<int64>(y) + height - 1;
	PixelRect target = Intersection(
	    Intersection(clip, WholeFrame(frame)),
	    PixelRect{x, y, static_cast<int32>(std::min<int64>(right, INT32_MAX)),
	              static_cast<int32>(std::min<int64>(bottom, INT32_MAX))});
	if (target.IsEmpty())
		return;
	int32 count = target.right - target.left + 1;
	bool streaming = static_cast<size_t>(count) * sizeof(uint32) *
	                     (target.bottom - target.top + 1) >=
	                 kStreamingCopyBytes;
	for (int32 row = target.top; row <= target.bottom; row++) {
		const uint32* source =
		    reinterpret_cast<const uint32*>(
		        bits + static_cast<size_t>(row - y) * bytesPerRow) +
		    (target.left - x);
		uint32* destination = frame.Row(row) + target.left;
		if (streaming)
			StreamOpaqueRow(destination, source, count);
		else
			CopyRow(destination, source, count);
	}
	// The streamed lines reach memory before the frame is handed over.
	if (streaming)
		FinishStreamedRows();
}

} // namespace quilvex_platform
