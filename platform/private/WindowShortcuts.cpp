// The window's shortcuts, and what the host may ask of them for a window
// that no longer answers.
#include "WindowShortcuts.h"

#include <AppDefs.h>
#include <InterfaceDefs.h>
#include <Message.h>

#include "Host.h"
#include "WindowCore.h"

namespace quilvex_platform {

WindowShortcut ShortcutOf(const BMessage& keyDown)
{
	const char* bytes = nullptr;
	int32 key = 0;
	int32 modifiers = 0;
	int32 latin = 0;
	keyDown.FindString("bytes", &bytes);
	keyDown.FindInt32("key", &key);
	keyDown.FindInt32("modifiers", &modifiers);
	keyDown.FindInt32("raw_char", &latin);

	// Print Screen with any modifiers; held down, it wrote its one dump at
	// the press.
	if (bytes != nullptr && bytes[0] == B_FUNCTION_KEY && bytes[1] == '\0' &&
	    key == B_PRINT_KEY) {
		return keyDown.HasField("be:key_repeat") ? WindowShortcut::kNothing
		                                         : WindowShortcut::kScreenDump;
	}
	if ((modifiers & B_COMMAND_KEY) == 0)
		return WindowShortcut::kNone;
	// Command combinations belong to the window, used or not; with Shift or
	// Control as well they are none of its shortcuts.
	if ((modifiers & ~B_COMMAND_KEY) == 0) {
		if (latin == 'w')
			return WindowShortcut::kCloseWindow;
		if (latin == 'q')
			return WindowShortcut::kQuitApplication;
	}
	return WindowShortcut::kNothing;
}

bool KeyAsksToQuit(const BMessage& keyDown)
{
	WindowShortcut shortcut = ShortcutOf(keyDown);
	return shortcut == WindowShortcut::kCloseWindow ||
	       shortcut == WindowShortcut::kQuitApplication;
}

bool HoldsRequestToQuit(const WindowCore& core)
{
	return core.looper->queue.Holds([](const BMessage& message) {
		return message.what == B_QUIT_REQUESTED ||
		       (message.what == B_KEY_DOWN && KeyAsksToQuit(message));
	});
}

} // namespace quilvex_platform
