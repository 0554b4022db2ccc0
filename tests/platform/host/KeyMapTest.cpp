// The host's key map, key by key as a person presses them: the bytes that
// reach KeyDown, the "key" code and modifiers of the message, Control's
// bytes, the function keys, auto-repeat, and the keys that never reach the
// views (Alt combinations, Print Screen), and each key's Latin meaning.
#include <gtest/gtest.h>

#include <InterfaceDefs.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "TemporaryFolder.h"
#include "TestApplication.h"

namespace {

struct KeyCase
{
	const char* key;
	uint32 modifiers;
	std::string bytes;
	int32 code;
};

const KeyCase kKeyCases[] = {
    {"Home", 0, "\x01", 0x20},
    {"End", 0, "\x04", 0x35},
    {"Insert", 0, "\x05", 0x1f},
    {"PageUp", 0, "\x0b", 0x21},
    {"PageDown", 0, "\x0c", 0x36},
    {"Left", 0, "\x1c", 0x61},
    {"Right", 0, "\x1d", 0x63},
    {"Up", 0, "\x1e", 0x57},
    {"Down", 0, "\x1f", 0x62},
    {"Delete", 0, "\x7f", 0x34},
    {"Backspace", 0, "\x08", 0x1e},
    {"Tab", 0, "\x09", 0x26},
    {"Return", 0, "\x0a", 0x47},
    {"Escape", 0, "\x1b", 0x01},
    {"F1", 0, "\x10", B_F1_KEY},
    {"F2", 0, "\x10", B_F2_KEY},
    {"F3", 0, "\x10", B_F3_KEY},
    {"F4", 0, "\x10", B_F4_KEY},
    {"F5", 0, "\x10", B_F5_KEY},
    {"F6", 0, "\x10", B_F6_KEY},
    {"F7", 0, "\x10", B_F7_KEY},
    {"F8", 0, "\x10", B_F8_KEY},
    {"F9", 0, "\x10", B_F9_KEY},
    {"F10", 0, "\x10", B_F10_KEY},
    {"F11", 0, "\x10", B_F11_KEY},
    {"F12", 0, "\x10", B_F12_KEY},
    {"ScrollLock", 0, "\x10", B_SCROLL_KEY},
    {"Pause", 0, "\x10", B_PAUSE_KEY},
    {"v", 0, "v", 0x4f},
    {"V", 0, "V", 0x4f},
    {"v", B_SHIFT_KEY, "V", 0x4f},
    {"1", 0, "1", 0x12},
    {"4", 0, "4", 0x15},
    {".", 0, ".", 0x54},
    {"\xc3\xa9", 0, "\xc3\xa9", 0},
    // Control with a letter gives its control byte, Home's for A.
    {"a", B_CONTROL_KEY, "\x01", 0x3c},
    {"h", B_CONTROL_KEY, "\x08", 0x41},
    {"z", B_CONTROL_KEY, "\x1a", 0x4c},
    // Special keys keep their bytes whatever the modifiers.
    {"Home", B_SHIFT_KEY, "\x01", 0x20},
    {"Down", B_CONTROL_KEY, "\x1f", 0x62},
    {"Tab", B_SHIFT_KEY, "\x09", 0x26},
};

uint32 ExpectedModifiers(const KeyCase& keyCase)
{
	std::string key = keyCase.key;
	bool upperLetter = key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z';
	return keyCase.modifiers | (upperLetter ? B_SHIFT_KEY : 0);
}

TEST(KeyMapTest, KeysReachTheFocusViewAsThePlatformsBytesAndCodes)
{
	RunWithWindow([](BWindow* window, RecordingView* view) {
		for (const KeyCase& keyCase : kKeyCases) {
			SCOPED_TRACE(std::string(keyCase.key) + " with modifiers " +
			             std::to_string(keyCase.modifiers));
			quilvex_testing::SendKey(window, keyCase.key, keyCase.modifiers);
			quilvex_testing::WaitUntilIdle(window);
			window->Lock();
			ASSERT_EQ(view->keys.size(), 1u);
			EXPECT_EQ(view->keys[0], keyCase.bytes);
			const BMessage& message = view->keyMessages[0];
			EXPECT_EQ(message.what, uint32(B_KEY_DOWN));
			const char* bytes = nullptr;
			int32 code = -1;
			int32 modifiers = -1;
			ASSERT_EQ(message.FindString("bytes", &bytes), B_OK);
			EXPECT_EQ(std::string(bytes), keyCase.bytes);
			ASSERT_EQ(message.FindInt32("key", &code), B_OK);
			EXPECT_EQ(code, keyCase.code);
			ASSERT_EQ(message.FindInt32("modifiers", &modifiers), B_OK);
			EXPECT_EQ(uint32(modifiers), ExpectedModifiers(keyCase));
			EXPECT_FALSE(message.HasField("be:key_repeat"));
			view->keys.clear();
			view->keyMessages.clear();
			window->Unlock();
		}
	});
}

struct LatinCase
{
	const char* key;
	int32 latin;
};

// "raw_char": the key's character in the first Latin layout, a letter in
// lower case; where no layout is Latin (as here, where the Russian letters
// come from no keymap), the letter at the key's place on a US keyboard.
const LatinCase kLatinCases[] = {
    {"v", 'v'},
    {"V", 'v'},
    {"1", '1'},
    {".", '.'},
    {"\xc3\xa9", 0xe9},
    {"Home", B_HOME},
    {"F1", B_FUNCTION_KEY},
    {"\xd1\x86", 'w'},
    {"\xd0\xb9", 'q'},
    {"\xd0\xbc", 'v'},
};

TEST(KeyMapTest, KeysCarryTheirLatinMeaning)
{
	RunWithWindow([](BWindow* window, RecordingView* view) {
		for (const LatinCase& latinCase : kLatinCases) {
			SCOPED_TRACE(latinCase.key);
			quilvex_testing::SendKey(window, latinCase.key);
			quilvex_testing::WaitUntilIdle(window);
			window->Lock();
			ASSERT_EQ(view->keyMessages.size(), 1u);
			int32 latin = -1;
			EXPECT_EQ(view->keyMessages[0].FindInt32("raw_char", &latin), B_OK);
			EXPECT_EQ(latin, latinCase.latin);
			view->keys.clear();
			view->keyMessages.clear();
			window->Unlock();
		}
	});
}

TEST(KeyMapTest, AltCombinationsAndPrintScreenNeverReachKeyDown)
{
	// Print Screen writes its dump into this home folder.
	TemporaryFolder home;
	setenv("HOME", home.Path().c_str(), 1);

	RunWithWindow([](BWindow* window, RecordingView* view) {
		for (const char* key : {"v", "1", "Home", "F1", "x"})
			quilvex_testing::SendKey(window, key, B_COMMAND_KEY);
		quilvex_testing::SendKey(window, "Print");
		quilvex_testing::SendKey(window, "Print", B_SHIFT_KEY);
		quilvex_testing::SendKey(window, "v");
		quilvex_testing::WaitUntilIdle(window);
		std::vector<std::string> expected = {"v"};
		EXPECT_EQ(Locked(window, [&] { return view->keys; }), expected);
	});
}

TEST(KeyMapTest, HeldKeyCountsItsRepeats)
{
	RunWithWindow([](BWindow* window, RecordingView* view) {
		quilvex_testing::SendKey(window, "Down");
		for (int repeat = 0; repeat < 3; repeat++)
			quilvex_testing::SendKey(window, "Down", 0, true);
		quilvex_testing::SendKey(window, "Up");
		quilvex_testing::WaitUntilIdle(window);

		window->Lock();
		std::vector<int32> repeats;
		for (const BMessage& message : view->keyMessages) {
			int32 repeat = 0;
			message.FindInt32("be:key_repeat", &repeat);
			repeats.push_back(repeat);
		}
		window->Unlock();
		std::vector<int32> expected = {0, 1, 2, 3, 0};
		EXPECT_EQ(repeats, expected);
	});
}

TEST(KeyMapTest, CommandWClosesOnlyTheWindow)
{
	RunWithWindow([](BWindow* window, RecordingView*) {
		quilvex_testing::SendKey(window, "w", B_COMMAND_KEY);
		quilvex_testing::WaitUntilIdle(window);
		EXPECT_FALSE(quilvex_testing::IsShowing(window));
		EXPECT_EQ(be_app->CountWindows(), 0);
		EXPECT_TRUE(be_app_messenger.IsValid());
	});
}

TEST(KeyMapTest, CommandQQuitsTheApplication)
{
	RecordingView* view = nullptr;
	TestApplication app([&] { ShowTestWindow(&view); });
	quilvex_testing::RunApplication(&app, [] {
		BWindow* window = quilvex_testing::WaitForWindow(kTestTitle);
		quilvex_testing::SendKey(window, "q", B_COMMAND_KEY);
	});
	EXPECT_EQ(app.CountWindows(), 0);
}

} // namespace
