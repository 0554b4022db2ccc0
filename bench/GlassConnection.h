// The benchmark's own X client: it finds the top-level windows, gives one
// the keyboard, sends keys through XTest as a keyboard would, times a key to
// the DAMAGE event that the window's changed pixels raise, and reads the
// window's pixels back.
#ifndef GLASS_CONNECTION_H
#define GLASS_CONNECTION_H

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class GlassConnection
{
public:
	// Exits when the display cannot be opened or lacks XTest or DAMAGE.
	explicit GlassConnection(const std::string& display);
	~GlassConnection();

	GlassConnection(const GlassConnection&) = delete;
	GlassConnection& operator=(const GlassConnection&) = delete;

	xcb_connection_t* Connection() const { return fConnection; }
	// The mapped top-level windows that are neither popups nor menus.
	std::vector<xcb_window_t> TopLevels();
	std::string Name(xcb_window_t window);

	void Focus(xcb_window_t window);
	// Pressed and let go, with Shift where the key's symbol needs it.
	void Key(uint32_t keysym);
	void Type(const std::string& text);
	// Milliseconds from sending the key until the window's pixels change.
	double TimedKey(xcb_window_t window, uint32_t keysym);
	// Before the window goes: a later window may have the same id.
	void StopWatching(xcb_window_t window);

	void Resize(xcb_window_t window, int width, int height);
	// The window's pixels as 0x00rrggbb words, rows top to bottom; empty when
	// the window is not that large or not mapped.
	std::vector<uint32_t> Pixels(xcb_window_t window, int width, int height);

private:
	// Its keycode, and whether Shift goes with it.
	std::pair<xcb_keycode_t, bool> _KeyCode(uint32_t keysym);
	void _Press(uint32_t keysym);
	xcb_damage_damage_t _Damage(xcb_window_t window);

	xcb_connection_t* fConnection;
	xcb_window_t fRoot;
	uint8_t fDamageEvent;
	xcb_keycode_t fFirstKeyCode;
	int fSymbolsPerCode;
	std::vector<uint32_t> fKeySymbols;
	std::map<xcb_window_t, xcb_damage_damage_t> fDamages;
};

#endif // GLASS_CONNECTION_H
