// The window's own keys, which a window takes from a key's message before its
// focus view can: Alt (the platform's Command key) with W closes the window,
// with Q quits the application, and Print Screen has the display write the
// screen dump. Letters go by the key's Latin meaning ("raw_char"), so that
// the shortcuts work on every keyboard layout.
#ifndef QUILVEX_PLATFORM_WINDOW_SHORTCUTS_H
#define QUILVEX_PLATFORM_WINDOW_SHORTCUTS_H

class BMessage;

namespace quilvex_platform {

enum class WindowShortcut {
	// No shortcut: the key goes on to the focus view.
	kNone,
	kCloseWindow,
	kQuitApplication,
	kScreenDump,
	// Taken from the views with nothing to do: an Alt combination that is
	// no shortcut, or Print Screen held down, which has written its dump.
	kNothing,
};

// Any thread: reads the B_KEY_DOWN message alone.
WindowShortcut ShortcutOf(const BMessage& keyDown);

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_WINDOW_SHORTCUTS_H
