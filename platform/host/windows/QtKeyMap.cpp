// The key map. Special keys give the platform's one-byte codes whatever the
// modifiers; Control with a letter gives its control byte, as the platform's
// keymap does; other keys give the text that Qt made for them. The "key"
// codes are the platform's, by the key's place on a US keyboard. Every key
// is reported with its modifiers, Alt's too: which keys are shortcuts is
// the kits' to say.
#include "QtKeyMap.h"

#include <QKeyEvent>
#include <QtGui/private/qkeymapper_p.h>

#include <InterfaceDefs.h>

#include <map>
#include <type_traits>

namespace quilvex_platform {

namespace {

struct SpecialKey
{
	char byte;
	int32 key;
	// On the numeric keypad, with Num Lock off.
	int32 keypadKey;
};

const std::map<int, SpecialKey> kSpecialKeys = {
    {Qt::Key_Escape, {B_ESCAPE, 0x01, 0x01}},
    {Qt::Key_F1, {B_FUNCTION_KEY, B_F1_KEY, B_F1_KEY}},
    {Qt::Key_F2, {B_FUNCTION_KEY, B_F2_KEY, B_F2_KEY}},
    {Qt::Key_F3, {B_FUNCTION_KEY, B_F3_KEY, B_F3_KEY}},
    {Qt::Key_F4, {B_FUNCTION_KEY, B_F4_KEY, B_F4_KEY}},
    {Qt::Key_F5, {B_FUNCTION_KEY, B_F5_KEY, B_F5_KEY}},
    {Qt::Key_F6, {B_FUNCTION_KEY, B_F6_KEY, B_F6_KEY}},
    {Qt::Key_F7, {B_FUNCTION_KEY, B_F7_KEY, B_F7_KEY}},
    {Qt::Key_F8, {B_FUNCTION_KEY, B_F8_KEY, B_F8_KEY}},
    {Qt::Key_F9, {B_FUNCTION_KEY, B_F9_KEY, B_F9_KEY}},
    {Qt::Key_F10, {B_FUNCTION_KEY, B_F10_KEY, B_F10_KEY}},
    {Qt::Key_F11, {B_FUNCTION_KEY, B_F11_KEY, B_F11_KEY}},
    {Qt::Key_F12, {B_FUNCTION_KEY, B_F12_KEY, B_F12_KEY}},
    {Qt::Key_Print, {B_FUNCTION_KEY, B_PRINT_KEY, B_PRINT_KEY}},
    // Alt with Print Screen, on X.
    {Qt::Key_SysReq, {B_FUNCTION_KEY, B_PRINT_KEY, B_PRINT_KEY}},
    {Qt::Key_ScrollLock, {B_FUNCTION_KEY, B_SCROLL_KEY, B_SCROLL_KEY}},
    {Qt::Key_Pause, {B_FUNCTION_KEY, B_PAUSE_KEY, B_PAUSE_KEY}},
    {Qt::Key_Backspace, {B_BACKSPACE, 0x1e, 0x1e}},
    {Qt::Key_Insert, {B_INSERT, 0x1f, 0x64}},
    {Qt::Key_Home, {B_HOME, 0x20, 0x37}},
    {Qt::Key_PageUp, {B_PAGE_UP, 0x21, 0x39}},
    {Qt::Key_Tab, {B_TAB, 0x26, 0x26}},
    {Qt::Key_Backtab, {B_TAB, 0x26, 0x26}},
    {Qt::Key_Delete, {B_DELETE, 0x34, 0x65}},
    {Qt::Key_End, {B_END, 0x35, 0x58}},
    {Qt::Key_PageDown, {B_PAGE_DOWN, 0x36, 0x5a}},
    {Qt::Key_Return, {B_RETURN, 0x47, 0x47}},
    {Qt::Key_Enter, {B_ENTER, 0x5b, 0x5b}},
    {Qt::Key_Up, {B_UP_ARROW, 0x57, 0x38}},
    {Qt::Key_Left, {B_LEFT_ARROW, 0x61, 0x48}},
    {Qt::Key_Down, {B_DOWN_ARROW, 0x62, 0x59}},
    {Qt::Key_Right, {B_RIGHT_ARROW, 0x63, 0x4a}},
};

// The keys that give characters, by the characters of their key on a US
// keyboard, unshifted and shifted.
const std::map<int, int32> kCharacterKeys = {
    {Qt::Key_QuoteLeft, 0x11},
    {Qt::Key_AsciiTilde, 0x11},
    {Qt::Key_1, 0x12},
    {Qt::Key_Exclam, 0x12},
    {Qt::Key_2, 0x13},
    {Qt::Key_At, 0x13},
    {Qt::Key_3, 0x14},
    {Qt::Key_NumberSign, 0x14},
    {Qt::Key_4, 0x15},
    {Qt::Key_Dollar, 0x15},
    {Qt::Key_5, 0x16},
    {Qt::Key_Percent, 0x16},
    {Qt::Key_6, 0x17},
    {Qt::Key_AsciiCircum, 0x17},
    {Qt::Key_7, 0x18},
    {Qt::Key_Ampersand, 0x18},
    {Qt::Key_8, 0x19},
    {Qt::Key_Asterisk, 0x19},
    {Qt::Key_9, 0x1a},
    {Qt::Key_ParenLeft, 0x1a},
    {Qt::Key_0, 0x1b},
    {Qt::Key_ParenRight, 0x1b},
    {Qt::Key_Minus, 0x1c},
    {Qt::Key_Underscore, 0x1c},
    {Qt::Key_Equal, 0x1d},
    {Qt::Key_Plus, 0x1d},
    {Qt::Key_Q, 0x27},
    {Qt::Key_W, 0x28},
    {Qt::Key_E, 0x29},
    {Qt::Key_R, 0x2a},
    {Qt::Key_T, 0x2b},
    {Qt::Key_Y, 0x2c},
    {Qt::Key_U, 0x2d},
    {Qt::Key_I, 0x2e},
    {Qt::Key_O, 0x2f},
    {Qt::Key_P, 0x30},
    {Qt::Key_BracketLeft, 0x31},
    {Qt::Key_BraceLeft, 0x31},
    {Qt::Key_BracketRight, 0x32},
    {Qt::Key_BraceRight, 0x32},
    {Qt::Key_Backslash, 0x33},
    {Qt::Key_Bar, 0x33},
    {Qt::Key_A, 0x3c},
    {Qt::Key_S, 0x3d},
    {Qt::Key_D, 0x3e},
    {Qt::Key_F, 0x3f},
    {Qt::Key_G, 0x40},
    {Qt::Key_H, 0x41},
    {Qt::Key_J, 0x42},
    {Qt::Key_K, 0x43},
    {Qt::Key_L, 0x44},
    {Qt::Key_Semicolon, 0x45},
    {Qt::Key_Colon, 0x45},
    {Qt::Key_Apostrophe, 0x46},
    {Qt::Key_QuoteDbl, 0x46},
    {Qt::Key_Z, 0x4c},
    {Qt::Key_X, 0x4d},
    {Qt::Key_C, 0x4e},
    {Qt::Key_V, 0x4f},
    {Qt::Key_B, 0x50},
    {Qt::Key_N, 0x51},
    {Qt::Key_M, 0x52},
    {Qt::Key_Comma, 0x53},
    {Qt::Key_Less, 0x53},
    {Qt::Key_Period, 0x54},
    {Qt::Key_Greater, 0x54},
    {Qt::Key_Slash, 0x55},
    {Qt::Key_Question, 0x55},
    {Qt::Key_Space, 0x5e},
};

const std::map<int, int32> kKeypadCharacterKeys = {
    {Qt::Key_Slash, 0x23}, {Qt::Key_Asterisk, 0x24}, {Qt::Key_Minus, 0x25},
    {Qt::Key_7, 0x37},     {Qt::Key_8, 0x38},        {Qt::Key_9, 0x39},
    {Qt::Key_Plus, 0x3a},  {Qt::Key_4, 0x48},        {Qt::Key_5, 0x49},
    {Qt::Key_6, 0x4a},     {Qt::Key_1, 0x58},        {Qt::Key_2, 0x59},
    {Qt::Key_3, 0x5a},     {Qt::Key_0, 0x64},        {Qt::Key_Period, 0x65},
};

int32 CharacterKeyCode(int qtKey, bool keypad)
{
	const std::map<int, int32>& table =
	    keypad ? kKeypadCharacterKeys : kCharacterKeys;
	auto found = table.find(qtKey);
	return found != table.end() ? found->second : 0;
}

// The letters by their keys' native codes (XKB's, the kernel's codes + 8)
// on a US keyboard.
const std::map<quint32, char> kUsLetters = {
    {24, 'q'}, {25, 'w'}, {26, 'e'}, {27, 'r'}, {28, 't'}, {29, 'y'}, {30, 'u'},
    {31, 'i'}, {32, 'o'}, {33, 'p'}, {38, 'a'}, {39, 's'}, {40, 'd'}, {41, 'f'},
    {42, 'g'}, {43, 'h'}, {44, 'j'}, {45, 'k'}, {46, 'l'}, {52, 'z'}, {53, 'x'},
    {54, 'c'}, {55, 'v'}, {56, 'b'}, {57, 'n'}, {58, 'm'},
};

// A Qt key that is a Latin character: printable ASCII or Latin-1.
bool IsLatin(int qtKey)
{
	return (qtKey >= 0x20 && qtKey < 0x7f) || (qtKey >= 0xa0 && qtKey <= 0xff);
}

int32 LowerCase(int qtKey)
{
	return static_cast<int32>(QChar(qtKey).toLower().unicode());
}

// Qt 6.4 gives the keys as numbers with the modifiers in them, later
// releases as key combinations.
template <typename Combination> int KeyOf(Combination combination)
{
	if constexpr (std::is_same_v<Combination, int>)
		return combination & ~static_cast<int>(Qt::KeyboardModifierMask);
	else
		return static_cast<int>(combination.key());
}

// The key's character in the first Latin layout. Where the active layout is
// Latin, that is the key's own. Otherwise the keyboard's layouts are asked,
// in their order, as desktop toolkits do for shortcuts: Qt's key mapper
// keeps the display's keymap, from the X server on X and from the
// compositor's wl_keyboard on Wayland, and looks the key's native code up
// in its other layouts with xkbcommon (the Latin key that it offers Qt's own
// shortcuts). One call thus serves X and Wayland alike, from the keymap in
// use now, with no second copy of it to keep in step. A keyboard with no
// Latin layout at all (ru alone) gets the letter at the key's place on a US
// keyboard.
int32 LatinCharacter(QKeyEvent& event)
{
	if (IsLatin(event.key()))
		return LowerCase(event.key());
	for (auto combination : QKeyMapper::possibleKeys(&event)) {
		int qtKey = KeyOf(combination);
		if (IsLatin(qtKey))
			return LowerCase(qtKey);
	}
	auto place = kUsLetters.find(event.nativeScanCode());
	return place != kUsLetters.end() ? place->second : 0;
}

} // namespace

uint32 PlatformModifiers(Qt::KeyboardModifiers qtModifiers)
{
	uint32 modifiers = 0;
	if (qtModifiers & Qt::ShiftModifier)
		modifiers |= B_SHIFT_KEY;
	if (qtModifiers & Qt::ControlModifier)
		modifiers |= B_CONTROL_KEY;
	if (qtModifiers & Qt::AltModifier)
		modifiers |= B_COMMAND_KEY;
	if (qtModifiers & Qt::MetaModifier)
		modifiers |= B_OPTION_KEY;
	return modifiers;
}

bool TranslateKey(QKeyEvent& event, KeyStroke* stroke)
{
	int qtKey = event.key();
	Qt::KeyboardModifiers qtModifiers = event.modifiers();
	bool keypad = (qtModifiers & Qt::KeypadModifier) != 0;
	stroke->modifiers = PlatformModifiers(qtModifiers);

	auto special = kSpecialKeys.find(qtKey);
	if (special != kSpecialKeys.end()) {
		stroke->bytes = std::string(1, special->second.byte);
		stroke->key = keypad ? special->second.keypadKey : special->second.key;
		stroke->latin = special->second.byte;
		return true;
	}

	stroke->key = CharacterKeyCode(qtKey, keypad);
	stroke->latin = LatinCharacter(event);
	if ((qtModifiers & Qt::ControlModifier) && qtKey >= Qt::Key_A &&
	    qtKey <= Qt::Key_Z) {
		stroke->bytes =
		    std::string(1, static_cast<char>(qtKey - Qt::Key_A + 1));
		return true;
	}
	QString text = event.text();
	if (!text.isEmpty()) {
		stroke->bytes = text.toUtf8().toStdString();
		return true;
	}
	// A display may give no text for a key with Alt, whose shortcuts the
	// kits still look for: the key stands for its Latin character.
	if ((qtModifiers & Qt::AltModifier) && stroke->latin > 0x20 &&
	    stroke->latin < 0x7f) {
		stroke->bytes = std::string(1, static_cast<char>(stroke->latin));
		return true;
	}
	return false;
}

} // namespace quilvex_platform
