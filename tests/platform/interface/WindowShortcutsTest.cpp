// The window's shortcuts, key by key through the host as a person presses
// them: Alt+W closes the window, Alt+Q quits the application, Print Screen
// writes one dump however long it is held, other Alt combinations do
// nothing, and none of them reaches KeyDown; the same keys without Alt do.
// Alt+W and Alt+Q go by the key's Latin meaning, so the keys that carry W
// and Q under the Russian layout are shortcuts too.
#include <gtest/gtest.h>

#include <InterfaceDefs.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TemporaryFolder.h"
#include "TestApplication.h"

namespace {

enum class Effect {
	kReachesKeyDown,
	kClosesWindow,
	kQuitsApplication,
	kWritesDump,
	kNothing,
};

struct ShortcutCase
{
	const char* key;
	uint32 modifiers;
	// Repeats after the press, as a held key sends them.
	int repeats;
	Effect effect;
	// What reaches KeyDown, where it does.
	std::string bytes;
};

const ShortcutCase kShortcutCases[] = {
    {"w", B_COMMAND_KEY, 0, Effect::kClosesWindow, ""},
    {"q", B_COMMAND_KEY, 0, Effect::kQuitsApplication, ""},
    // The keys at W and Q under the Russian layout.
    {"ц", B_COMMAND_KEY, 0, Effect::kClosesWindow, ""},
    {"й", B_COMMAND_KEY, 0, Effect::kQuitsApplication, ""},
    {"Print", 0, 0, Effect::kWritesDump, ""},
    {"Print", B_SHIFT_KEY, 0, Effect::kWritesDump, ""},
    {"Print", B_COMMAND_KEY, 0, Effect::kWritesDump, ""},
    {"Print", 0, 5, Effect::kWritesDump, ""},
    {"v", B_COMMAND_KEY, 0, Effect::kNothing, ""},
    {"x", B_COMMAND_KEY, 0, Effect::kNothing, ""},
    {"м", B_COMMAND_KEY, 0, Effect::kNothing, ""},
    {"1", B_COMMAND_KEY, 0, Effect::kNothing, ""},
    {"Home", B_COMMAND_KEY, 0, Effect::kNothing, ""},
    {"F1", B_COMMAND_KEY, 0, Effect::kNothing, ""},
    // With Shift or Control as well, W and Q are no shortcuts.
    {"W", B_COMMAND_KEY, 0, Effect::kNothing, ""},
    {"q", B_COMMAND_KEY | B_CONTROL_KEY, 0, Effect::kNothing, ""},
    {"w", 0, 0, Effect::kReachesKeyDown, "w"},
    {"q", 0, 0, Effect::kReachesKeyDown, "q"},
    {"ц", 0, 0, Effect::kReachesKeyDown, "ц"},
    {"w", B_CONTROL_KEY, 0, Effect::kReachesKeyDown, "\x17"},
};

class CountingApplication : public TestApplication
{
public:
	using TestApplication::TestApplication;

	bool QuitRequested() override
	{
		quitRequests++;
		return TestApplication::QuitRequested();
	}

	std::atomic<int> quitRequests{0};
};

int32 DumpsIn(const std::string& folder)
{
	int32 dumps = 0;
	for (const auto& entry : std::filesystem::directory_iterator(folder)) {
		if (entry.path().filename().string().rfind("screen", 0) == 0)
			dumps++;
	}
	return dumps;
}

std::string Described(const ShortcutCase& shortcutCase)
{
	return std::string(shortcutCase.key) + " with modifiers " +
	       std::to_string(shortcutCase.modifiers) + ", " +
	       std::to_string(shortcutCase.repeats) + " repeats";
}

TEST(WindowShortcutsTest, EachKeyHasItsEffectAndShortcutsNeverReachKeyDown)
{
	for (const ShortcutCase& shortcutCase : kShortcutCases) {
		SCOPED_TRACE(Described(shortcutCase));
		TemporaryFolder home;
		setenv("HOME", home.Path().c_str(), 1);
		RecordingView* view = nullptr;
		CountingApplication app([&] { ShowTestWindow(&view); });
		bool showing = false;
		int quitRequests = 0;
		std::vector<std::string> keys;
		quilvex_testing::RunApplication(&app, [&] {
			BWindow* window = quilvex_testing::WaitForWindow(kTestTitle);
			quilvex_testing::WaitUntilIdle(window);
			quilvex_testing::SendKey(window, shortcutCase.key,
			                         shortcutCase.modifiers);
			for (int repeat = 0; repeat < shortcutCase.repeats; repeat++) {
				quilvex_testing::SendKey(window, shortcutCase.key,
				                         shortcutCase.modifiers, true);
			}
			// The application ends by itself.
			if (shortcutCase.effect == Effect::kQuitsApplication)
				return;
			quilvex_testing::WaitUntilIdle(window);
			showing = quilvex_testing::IsShowing(window);
			quitRequests = app.quitRequests;
			if (showing)
				keys = Locked(window, [&] { return view->keys; });
			be_app_messenger.SendMessage(B_QUIT_REQUESTED);
		});

		switch (shortcutCase.effect) {
		case Effect::kQuitsApplication:
			EXPECT_EQ(app.quitRequests, 1);
			EXPECT_EQ(app.CountWindows(), 0);
			break;
		case Effect::kClosesWindow:
			EXPECT_FALSE(showing);
			EXPECT_EQ(quitRequests, 0);
			break;
		default:
			EXPECT_TRUE(showing);
			EXPECT_EQ(quitRequests, 0);
			break;
		}
		EXPECT_EQ(DumpsIn(home.Path()),
		          shortcutCase.effect == Effect::kWritesDump ? 1 : 0);
		std::vector<std::string> expected;
		if (shortcutCase.effect == Effect::kReachesKeyDown)
			expected.push_back(shortcutCase.bytes);
		EXPECT_EQ(keys, expected);
	}
}

} // namespace
