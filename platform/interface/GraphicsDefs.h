// Colours, colour spaces and drawing patterns.
#ifndef _GRAPHICS_DEFS_H
#define _GRAPHICS_DEFS_H

#include <SupportDefs.h>

struct rgb_color
{
	uint8 red;
	uint8 green;
	uint8 blue;
	uint8 alpha;

	bool operator==(const rgb_color& other) const
	{
		return red == other.red && green == other.green && blue == other.blue &&
		       alpha == other.alpha;
	}
};

// The view colour that tells the window not to erase a view before it draws.
extern const rgb_color B_TRANSPARENT_COLOR;

enum color_space {
	// Four bytes per pixel: blue, green, red, then a byte that is not shown.
	B_RGB32 = 8,
};

struct pattern
{
	uint8 data[8];
};

extern const pattern B_SOLID_HIGH;
extern const pattern B_SOLID_LOW;

#endif // _GRAPHICS_DEFS_H
