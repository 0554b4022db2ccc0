// The pixel work of the drawing calls: fills and copies into a frame,
// clipped to a rectangle of whole pixels.
#ifndef QUILVEX_PLATFORM_FRAME_PAINTING_H
#define QUILVEX_PLATFORM_FRAME_PAINTING_H

#include <GraphicsDefs.h>
#include <Rect.h>

#include "FrameBuffer.h"

namespace quilvex_platform {

// Whole pixels with inclusive edges, like the platform's rectangles.
struct PixelRect
{
	int32 left;
	int32 top;
	int32 right;
	int32 bottom;

	bool IsEmpty() const { return left > right || top > bottom; }
};

// The pixels that a rectangle covers: BRect(0, 0, 9, 9) covers ten by ten.
PixelRect CoveredPixels(BRect rect);
PixelRect Intersection(PixelRect first, PixelRect second);
PixelRect WholeFrame(const FrameBuffer& frame);

// The frame's word for a colour; its fourth byte is set, since the host
// shows the frame as an opaque image.
uint32 FrameWord(rgb_color color);

void FillPixels(FrameBuffer& frame, PixelRect rect, uint32 pixel);
// Copies B_RGB32 rows with their top-left pixel at (x, y), within the clip.
void CopyPixels(FrameBuffer& frame, PixelRect clip, int32 x, int32 y,
                const uint8* bits, int32 bytesPerRow, int32 width,
                int32 height);

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_FRAME_PAINTING_H
