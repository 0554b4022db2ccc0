// Key bytes, key codes, modifiers and the constants of windows, views and
// alerts.
#ifndef _INTERFACE_DEFS_H
#define _INTERFACE_DEFS_H

#include <SupportDefs.h>

// The bytes that the special keys produce.
enum {
	B_HOME = 0x01,
	B_END = 0x04,
	B_INSERT = 0x05,
	B_BACKSPACE = 0x08,
	B_TAB = 0x09,
	B_RETURN = 0x0a,
	B_ENTER = 0x0a,
	B_PAGE_UP = 0x0b,
	B_PAGE_DOWN = 0x0c,
	B_FUNCTION_KEY = 0x10,
	B_ESCAPE = 0x1b,
	B_LEFT_ARROW = 0x1c,
	B_RIGHT_ARROW = 0x1d,
	B_UP_ARROW = 0x1e,
	B_DOWN_ARROW = 0x1f,
	B_DELETE = 0x7f,
};

// The "key" codes of the keys that all give B_FUNCTION_KEY.
enum {
	B_F1_KEY = 0x02,
	B_F2_KEY = 0x03,
	B_F3_KEY = 0x04,
	B_F4_KEY = 0x05,
	B_F5_KEY = 0x06,
	B_F6_KEY = 0x07,
	B_F7_KEY = 0x08,
	B_F8_KEY = 0x09,
	B_F9_KEY = 0x0a,
	B_F10_KEY = 0x0b,
	B_F11_KEY = 0x0c,
	B_F12_KEY = 0x0d,
	B_PRINT_KEY = 0x0e,
	B_SCROLL_KEY = 0x0f,
	B_PAUSE_KEY = 0x10,
};

// Modifier bits of a key message's "modifiers".
enum {
	B_SHIFT_KEY = 0x00000001,
	B_COMMAND_KEY = 0x00000002,
	B_CONTROL_KEY = 0x00000004,
	B_OPTION_KEY = 0x00000040,
};

// Mouse buttons of a mouse message's "buttons".
enum {
	B_PRIMARY_MOUSE_BUTTON = 0x01,
	B_SECONDARY_MOUSE_BUTTON = 0x02,
	B_TERTIARY_MOUSE_BUTTON = 0x04,
};

enum window_type {
	B_TITLED_WINDOW = 1,
};

#define B_CURRENT_WORKSPACE 0

namespace quilvex_platform {

// The parent's edges that an edge of a view can keep its distance to.
enum ViewEdge : uint32 {
	kViewTop = 1,
	kViewLeft = 2,
	kViewBottom = 3,
	kViewRight = 4,
};

// A resizing mode holds a rule for each edge of the view, a nibble each
// from the top edge down to the right one: the parent's edge it follows.
constexpr uint32 ResizingRule(ViewEdge top, ViewEdge left, ViewEdge bottom,
                              ViewEdge right)
{
	return top << 12 | left << 8 | bottom << 4 | right;
}

} // namespace quilvex_platform

// View resizing modes and flags.
#define B_FOLLOW_ALL_SIDES                                                     \
	quilvex_platform::ResizingRule(                                            \
	    quilvex_platform::kViewTop, quilvex_platform::kViewLeft,               \
	    quilvex_platform::kViewBottom, quilvex_platform::kViewRight)
#define B_FRAME_EVENTS 0x04000000
#define B_WILL_DRAW 0x20000000

enum button_width {
	B_WIDTH_AS_USUAL = 0,
};

enum alert_type {
	B_EMPTY_ALERT = 0,
	B_INFO_ALERT = 1,
	B_IDEA_ALERT = 2,
	B_WARNING_ALERT = 3,
	B_STOP_ALERT = 4,
};

// Adjusts the spacing of DrawString's characters; the layer draws every
// string with its natural spacing and accepts only a null delta.
struct escapement_delta
{
	float nonspace;
	float space;
};

#endif // _INTERFACE_DEFS_H
