// The key table, key by key: the parameters after each key, whether the view
// was invalidated, and which keys go on to the platform untouched.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "DefaultHookWatcher.h"
#include "PlatformTesting.h"
#include "QuilvexApp.h"
#include "QuilvexView.h"
#include "QuilvexWindow.h"
#include "ViewingParameters.h"
#include "ViewingState.h"

namespace {

// A window and its view, made as the application makes them but never
// shown: the hooks run in the test's thread, which holds the window's lock.
class KeyTableTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		fPassedOn.clear();
		// The fixture holds plain pointers and deletes neither object: the window owns the view
		// once it is added, and Quit in TearDown disposes of both.
		fWindow = new QuilvexWindow();
		fView = new QuilvexView(fWindow->Bounds());
		fWindow->AddChild(fView);
		// The callback notes the bytes that reach the platform's default key hook. A command must
		// leave fPassedOn empty; another key must add exactly one entry.
		fWatcher = std::make_unique<quilvex_testing::DefaultHookWatcher>(
		    fView, [this](BView* view, const std::string& bytes) {
			    EXPECT_EQ(view, fView);
			    fPassedOn.push_back(bytes);
		    });
	}

	void TearDown() override
	{
		// Quit must be called with the window locked, which the test's thread still does here.
		fWindow->Quit();
		// The parameters live outside the fixture, so without this the next test in the same
		// process would start from the values the last one left.
		ResetViewingParameters();
	}

	// Calls the hook directly, so its effects can be checked as soon as this returns. The length
	// goes along with the bytes, which lets a NUL byte or a key of several bytes through whole.
	void Press(const std::string& bytes)
	{
		fView->KeyDown(bytes.data(), static_cast<int32>(bytes.size()));
	}

	// Looks for an update still waiting rather than at drawn pixels, since the window is never
	// shown.
	bool Invalidated() { return quilvex_testing::IsUpdatePending(fWindow); }

	// Declared first, so that it exists before SetUp makes the window and is destroyed after the
	// other members: a window needs an application object.
	QuilvexApp fApp;
	QuilvexWindow* fWindow = nullptr;
	QuilvexView* fView = nullptr;
	std::unique_ptr<quilvex_testing::DefaultHookWatcher> fWatcher;
	std::vector<std::string> fPassedOn;
};

// One key press: the parameters set first, the bytes pressed and the whole set expected
// afterwards, so a key that also disturbs a second parameter fails.
struct KeyCase
{
	// Also becomes the test's name through TestName, so two cases must still differ once their
	// punctuation is gone.
	const char* name;
	std::string key;
	ReferenceParameters before;
	ReferenceParameters after;
};

const int32 kMax = INT32_MAX;

// The parameters stand in the order width, bytes per pixel, direction, offset. A row is width
// times bytes per pixel: Page Down at 10 and 3 goes back 200 * 30 = 6000 bytes, from 7000 to 1000.
// Offsets stop at 0 and at kMax instead of wrapping: Up from kMax - 1279 would reach kMax + 1 and
// gives kMax.
const KeyCase kKeyCases[] = {
    {"Home lowers the width", "\x01", {10, 2, true, 7}, {9, 2, true, 7}},
    {"Home at 2 gives 1", "\x01", {2, 2, true, 0}, {1, 2, true, 0}},
    {"Home at 1 stays 1", "\x01", {1, 2, true, 0}, {1, 2, true, 0}},
    {"End raises the width", "\x04", {640, 3, false, 5}, {641, 3, false, 5}},
    {"End below 6000 gives 6000",
     "\x04",
     {5999, 4, true, 0},
     {6000, 4, true, 0}},
    {"End at 6000 stays 6000", "\x04", {6000, 4, true, 0}, {6000, 4, true, 0}},
    {"Page Up raises by 200 rows",
     "\x0b",
     {640, 2, true, 3},
     {640, 2, true, 3 + 200 * 1280}},
    {"Page Down lowers by 200 rows",
     "\x0c",
     {10, 3, true, 7000},
     {10, 3, true, 1000}},
    {"Page Down past 0 gives 0",
     "\x0c",
     {640, 2, true, 1000},
     {640, 2, true, 0}},
    {"Left raises by a pixel", "\x1c", {640, 3, true, 10}, {640, 3, true, 13}},
    {"Right lowers by a pixel", "\x1d", {640, 4, true, 10}, {640, 4, true, 6}},
    {"Right past 0 gives 0", "\x1d", {640, 4, true, 3}, {640, 4, true, 0}},
    {"Right at 0 stays 0", "\x1d", {640, 2, true, 0}, {640, 2, true, 0}},
    {"Up raises by a row", "\x1e", {640, 2, true, 0}, {640, 2, true, 1280}},
    {"Down lowers by a row",
     "\x1f",
     {640, 2, false, 2600},
     {640, 2, false, 1320}},
    {"Down loses the remainder at 0",
     "\x1f",
     {640, 2, true, 100},
     {640, 2, true, 0}},
    {"Period raises by one byte", ".", {640, 4, true, 8}, {640, 4, true, 9}},
    {"1 sets one byte per pixel", "1", {640, 2, true, 5}, {640, 1, true, 5}},
    {"2 when already 2", "2", {640, 2, true, 5}, {640, 2, true, 5}},
    {"3 sets three bytes", "3", {640, 2, true, 5}, {640, 3, true, 5}},
    {"4 sets four bytes", "4", {640, 1, false, 5}, {640, 4, false, 5}},
    {"v flips to top-down", "v", {640, 2, true, 5}, {640, 2, false, 5}},
    {"v flips back", "v", {640, 2, false, 5}, {640, 2, true, 5}},
    {"Delete keeps the parameters",
     "\x7f",
     {77, 3, false, 99},
     {77, 3, false, 99}},
    {"Page Up stops at the largest offset",
     "\x0b",
     {6000, 4, true, kMax - 5},
     {6000, 4, true, kMax}},
    {"Up stops at the largest offset",
     "\x1e",
     {640, 2, true, kMax - 1279},
     {640, 2, true, kMax}},
    {"Left stops at the largest offset",
     "\x1c",
     {640, 4, true, kMax - 2},
     {640, 4, true, kMax}},
    {"Period at the largest offset stays",
     ".",
     {640, 2, true, kMax},
     {640, 2, true, kMax}},
};

// A case's name as a test's name: its words joined by underscores.
std::string TestName(const std::string& words)
{
	// GoogleTest takes only letters, digits and underscores in a parameter's name. "Down loses the
	// remainder at 0" gives "Down_loses_the_remainder_at_0"; a run of other characters gives a
	// single underscore, and none at the start.
	std::string name;
	for (char character : words) {
		bool isWordCharacter = (character >= 'a' && character <= 'z') ||
		                       (character >= 'A' && character <= 'Z') ||
		                       (character >= '0' && character <= '9');
		if (isWordCharacter)
			name += character;
		else if (!name.empty() && name.back() != '_')
			name += '_';
	}
	// A name ending in punctuation would otherwise keep an underscore at its end.
	while (!name.empty() && name.back() == '_')
		name.pop_back();
	return name;
}

// GoogleTest finds this by the argument's namespace and prints the case's words in a failure;
// without it the struct would appear as raw bytes.
void PrintTo(const KeyCase& keyCase, std::ostream* out)
{
	*out << keyCase.name;
}

class KeyCommandTest : public KeyTableTest,
                       public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P(KeyCommandTest, ChangesItsParameterAndInvalidates)
{
	const KeyCase& keyCase = GetParam();
	SetViewingParameters(keyCase.before);
	// An update already waiting here would make the check after the press meaningless.
	ASSERT_FALSE(Invalidated());
	Press(keyCase.key);
	EXPECT_EQ(CurrentViewingParameters(), keyCase.after);
	// Holds for keys that change nothing too, such as 2 when the depth is already 2 or Home at
	// width 1.
	EXPECT_TRUE(Invalidated());
	EXPECT_TRUE(fPassedOn.empty());
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, KeyCommandTest,
                         ::testing::ValuesIn(kKeyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) {
	                         return TestName(info.param.name);
                         });

// Down from 100 would give 100 - 1280, which stops at 0; Up then gives 1280, not the 1380 that
// keeping the remainder would give.
TEST_F(KeyTableTest, OffsetRemainderIsLostAtTheFloor)
{
	SetViewingParameters({640, 2, true, 100});
	Press("\x1f");
	Press("\x1e");
	EXPECT_EQ(FileOffset, 1280);
}

// The NUL key is built by count, because a string made from the literal "\0" would be empty. The
// capital V shows that commands depend on case, and the digits are those on either side of 1 to 4.
const std::string kNonCommands[] = {"V",
                                    "0",
                                    "5",
                                    "6",
                                    "7",
                                    "8",
                                    "9",
                                    "\x10",
                                    std::string(1, '\0'),
                                    "\x80",
                                    "\xff",
                                    "\xe9",
                                    "\xc3\xa9",
                                    "\xe2\x82\xac",
                                    "a",
                                    " ",
                                    "\x1b",
                                    "\x0a"};

// A key's bytes as a test's name, in hexadecimal.
std::string HexName(const std::string& bytes)
{
	static const char kDigits[] = "0123456789abcdef";
	std::string name = "Bytes";
	// The bytes must be unsigned: a negative char shifted right would index before the digits.
	// "\xc3\xa9" gives "Bytes_c3_a9".
	for (unsigned char byte : bytes) {
		name += '_';
		name += kDigits[byte >> 4];
		name += kDigits[byte & 0xf];
	}
	return name;
}

class NonCommandTest : public KeyTableTest,
                       public ::testing::WithParamInterface<std::string>
{
};

TEST_P(NonCommandTest, GoesOnUntouched)
{
	const std::string& key = GetParam();
	// An offset of 12 leaves room both ways, so a key wrongly taken for a raise or a lowering
	// would show.
	SetViewingParameters({640, 3, false, 12});
	Press(key);
	EXPECT_EQ(CurrentViewingParameters(),
	          (ReferenceParameters{640, 3, false, 12}));
	EXPECT_FALSE(Invalidated());
	// Stops the test before the next line indexes an empty vector, and also catches a key passed
	// on twice.
	ASSERT_EQ(fPassedOn.size(), 1u);
	EXPECT_EQ(fPassedOn[0], key);
}

INSTANTIATE_TEST_SUITE_P(EveryNonCommand, NonCommandTest,
                         ::testing::ValuesIn(kNonCommands),
                         [](const ::testing::TestParamInfo<std::string>& info) {
	                         return HexName(info.param);
                         });

TEST_F(KeyTableTest, DeleteWithoutFileStillInvalidates)
{
	Press("\x7f");
	EXPECT_EQ(fWindow->DisplayBitmap, nullptr);
	EXPECT_EQ(DataFile, nullptr);
	EXPECT_TRUE(Invalidated());
}

} // namespace
