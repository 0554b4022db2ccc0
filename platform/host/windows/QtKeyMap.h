// The host's key map: what a Qt key press means on the platform.
#ifndef QUILVEX_PLATFORM_QT_KEY_MAP_H
#define QUILVEX_PLATFORM_QT_KEY_MAP_H

#include <QString>
#include <Qt>

#include <string>

#include <SupportDefs.h>

namespace quilvex_platform {

enum class KeyAction {
	// Modifier keys alone, and keys that give no character.
	kIgnore,
	kKeyDown,
	// Alt is the platform's Command key: Alt+W, Alt+Q.
	kCloseWindow,
	kQuitApplication,
	// Print Screen belongs to the host.
	kScreenDump,
};

struct KeyStroke
{
	// UTF-8, with the modifiers applied.
	std::string bytes;
	// The platform's key code, 0 for a key that it has no code for.
	int32 key = 0;
	uint32 modifiers = 0;
};

uint32 PlatformModifiers(Qt::KeyboardModifiers qtModifiers);

KeyAction TranslateKey(int qtKey, Qt::KeyboardModifiers qtModifiers,
                       const QString& text, KeyStroke* stroke);

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_QT_KEY_MAP_H
