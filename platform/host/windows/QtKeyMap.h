// The host's key map: what a Qt key press means on the platform.
#ifndef QUILVEX_PLATFORM_QT_KEY_MAP_H
#define QUILVEX_PLATFORM_QT_KEY_MAP_H

#include <Qt>

#include <string>

#include <SupportDefs.h>

class QKeyEvent;

namespace quilvex_platform {

struct KeyStroke
{
	// UTF-8, with the modifiers applied.
	std::string bytes;
	// The platform's key code, 0 for a key that it has no code for.
	int32 key = 0;
	uint32 modifiers = 0;
	// The key's meaning in the keyboard's first Latin layout, by which the
	// kits match shortcuts: its character there, a letter in lower case; a
	// special key's byte; 0 for a key that has none.
	int32 latin = 0;
};

uint32 PlatformModifiers(Qt::KeyboardModifiers qtModifiers);

// False for a key that the platform reports to nobody: a modifier key
// alone, or a key that gives no character.
bool TranslateKey(QKeyEvent& event, KeyStroke* stroke);

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_QT_KEY_MAP_H
