// The data file's states with real files on the offscreen host: No file,
// File open and Bitmap without file, and every way between them.
#include <gtest/gtest.h>

#include <Message.h>
#include <Window.h>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "DefaultHookWatcher.h"
#include "QuilvexView.h"
#include "SpecialFiles.h"
#include "TemporaryFolder.h"
#include "TestFiles.h"
#include "ViewerSession.h"

namespace {

using quilvex_testing::AlertRecord;

// What the view shows wherever there is no data to decode: past a file's end, or everywhere when
// no file is open.
const uint32 kGrey = 0x7f7f7f;
// The help screen's background. The tests read it at the corner pixel, which no line of text
// reaches, to tell that screen from a grey or decoded view.
const uint32 kWhite = 0xffffff;

// Builds the whole text the alert must show. The error stands there twice, in capital hexadecimal
// after the dollar sign and in decimal: on Linux EISDIR is 21 and gives "$15/21".
std::string OpenFailure(const std::string& path, int error,
                        const std::string& reason)
{
	// Room to spare: a 32-bit error takes at most eight digits and the closing NUL.
	char hex[16];
	snprintf(hex, sizeof(hex), "%X", error);
	return "Unable to open " + path + ", error code $" + hex + "/" +
	       std::to_string(error) + " (" + reason + ").";
}

// A socket is never opened: its kind is refused.
std::string SocketRefusal(const std::string& path)
{
	return OpenFailure(path, EPERM,
	                   "This is a socket. Only files and disks can be opened.");
}

// The viewing parameters of a state, compared at once.
ReferenceParameters Parameters(const ViewerState& state)
{
	// The conversion to the return type drops the bitmap and the open flag, so two states compare
	// equal when their parameters do, whatever became of the file.
	return state;
}

// Also true for no pixels at all, so it says nothing about whether the view has a size.
bool AllColour(const std::vector<uint32_t>& colours, uint32_t colour)
{
	for (uint32_t c : colours) {
		if (c != colour)
			return false;
	}
	return true;
}

class FileStatesTest : public ::testing::Test
{
protected:
	// Each test passes seeds of its own, so that one file's picture is not mistaken for another's.
	std::string MakeFile(const std::string& name, size_t size, uint32_t seed)
	{
		std::string path = fFolder.File(name);
		WriteWholeFile(path, PatternBytes(size, seed));
		return path;
	}

	// Made anew for each test and kept until the test's end, so the files outlast the viewer run
	// that reads them.
	TemporaryFolder fFolder;
};

TEST_F(FileStatesTest, FirstOpenShowsTheFileFromItsStart)
{
	// 512,800 bytes, more than the 371 rows of 1,280 bytes in the view (474,880), so the picture
	// is not cut short by the file's end.
	std::string path = MakeFile("first.raw", 641 * 2 * 400, 1);
	RunViewer([&](ViewerSession& viewer) {
		ViewerState before = viewer.State();
		EXPECT_FALSE(before.fileOpen);
		EXPECT_EQ(before.bitmap, nullptr);

		viewer.Choose(path);
		ViewerState state = viewer.State();
		EXPECT_TRUE(state.fileOpen);
		ASSERT_NE(state.bitmap, nullptr);
		// A BRect includes its right and bottom edges, so these bounds are 641 by 371 pixels. The
		// picture's width is 640 all the same: it does not follow the view's.
		EXPECT_EQ(state.bitmapBounds, BRect(0, 0, 640, 370));
		EXPECT_EQ(Parameters(state), (ReferenceParameters{640, 2, true, 0}));
		EXPECT_EQ(viewer.Colours(), viewer.Expected(path));
	});
}

TEST_F(FileStatesTest, DepthAndDirectionChosenWithoutFileCarryOver)
{
	std::string path = MakeFile("carry.raw", 3 * 640 * 500, 2);
	RunViewer([&](ViewerSession& viewer) {
		viewer.Key("3");
		viewer.Key("v");
		// Moves the width off 640, so that the check below proves that opening sets it back while
		// depth and direction stay.
		viewer.Key("End");
		viewer.Choose(path);
		ViewerState state = viewer.State();
		EXPECT_EQ(Parameters(state), (ReferenceParameters{640, 3, false, 0}));
		EXPECT_EQ(viewer.Colours(), viewer.Expected(path));
	});
}

TEST_F(FileStatesTest, AnotherFileOrTheSameAgainResetsOffsetAndWidth)
{
	std::string first = MakeFile("a.raw", 200000, 3);
	std::string second = MakeFile("b.raw", 300000, 4);
	RunViewer([&](ViewerSession& viewer) {
		viewer.Choose(first);
		viewer.Resize(300, 200);
		// Taken after the resize, since a resize replaces the bitmap; from here on the pointer
		// must not change.
		const BBitmap* bitmap = viewer.State().bitmap;
		viewer.Key("4");
		viewer.Key("v");
		viewer.Key("End");
		viewer.Key("Up");

		// The first pass goes from one file to another, the second opens the file that is already
		// shown.
		for (const std::string& next : {second, second}) {
			viewer.Choose(next);
			ViewerState state = viewer.State();
			EXPECT_EQ(state.bitmap, bitmap) << "the bitmap is kept";
			EXPECT_EQ(state.bitmapBounds, BRect(0, 0, 299, 199));
			EXPECT_EQ(Parameters(state),
			          (ReferenceParameters{640, 4, false, 0}));
			EXPECT_EQ(viewer.Colours(), viewer.Expected(next));
			// Moves the offset off 0 again, so the second pass has something to reset.
			viewer.Key("Up");
		}
	});
}

TEST_F(FileStatesTest, FailedOpenWithoutFileShowsTheAlertThenTheHelp)
{
	std::string socketPath = MakeSocket(fFolder.File("socket"));
	RunViewer([&](ViewerSession& viewer) {
		// Depth and width leave their starting values, so a failed open that reset them would be
		// noticed.
		viewer.Key("4");
		viewer.Key("End");
		ViewerState before = viewer.State();
		int64 updates = viewer.Updates();

		viewer.SendRef(socketPath);
		// The alert holds the window's thread until its button is pressed, so waiting for the
		// window to be idle has to come after the press.
		AlertRecord alert = quilvex_testing::WaitForAlert();
		EXPECT_EQ(alert.title, "Error Message");
		EXPECT_EQ(alert.text, SocketRefusal(socketPath));
		EXPECT_EQ(alert.buttons, std::vector<std::string>{"OK"});
		EXPECT_EQ(alert.type, B_STOP_ALERT);
		EXPECT_EQ(alert.width, B_WIDTH_AS_USUAL);
		quilvex_testing::PressAlertButton(0);
		quilvex_testing::WaitUntilIdle(viewer.Window());

		ViewerState after = viewer.State();
		EXPECT_FALSE(after.fileOpen);
		EXPECT_EQ(after.bitmap, nullptr);
		EXPECT_EQ(Parameters(after), Parameters(before));
		EXPECT_EQ(after.bytesPerPixel, 4);
		EXPECT_GT(viewer.Updates(), updates) << "redrawn after the alert";
		EXPECT_EQ(viewer.Frame().Colour(0, 0), kWhite);
	});
}

TEST_F(FileStatesTest, FailedOpenWhileAFileIsShownLeavesTheBitmapWithoutFile)
{
	std::string path = MakeFile("shown.raw", 500000, 5);
	std::string socketPath = MakeSocket(fFolder.File("socket"));
	RunViewer([&](ViewerSession& viewer) {
		viewer.Choose(path);
		// Gives offset and width values that a successful open would reset; the failed one must
		// leave them alone.
		viewer.Key("Up");
		viewer.Key("End");
		ViewerState before = viewer.State();

		viewer.SendRef(socketPath);
		quilvex_testing::WaitForAlert();
		quilvex_testing::PressAlertButton(0);
		quilvex_testing::WaitUntilIdle(viewer.Window());

		ViewerState after = viewer.State();
		EXPECT_FALSE(after.fileOpen);
		// The same pointer: the failure closes the file but neither frees nor replaces the bitmap.
		EXPECT_EQ(after.bitmap, before.bitmap);
		EXPECT_EQ(Parameters(after), Parameters(before));
		// Nothing is read without a file: the whole view is grey.
		EXPECT_TRUE(AllColour(viewer.Colours(), kGrey));

		// A later open recovers the picture in the same bitmap.
		viewer.Choose(path);
		// The open reuses the bitmap left behind, as it does when one file follows another.
		EXPECT_EQ(viewer.State().bitmap, before.bitmap);
		EXPECT_EQ(viewer.Colours(), viewer.Expected(path));
	});
}

TEST_F(FileStatesTest, DeleteReturnsToTheHelpScreenFromEveryState)
{
	std::string path = MakeFile("delete.raw", 100000, 6);
	std::string socketPath = MakeSocket(fFolder.File("socket"));
	RunViewer([&](ViewerSession& viewer) {
		// No file: nothing to close, but the view is redrawn.
		int64 updates = viewer.Updates();
		viewer.Key("Delete");
		// Counting updates is the only way to see this redraw, because the help screen looks the
		// same before and after.
		EXPECT_GT(viewer.Updates(), updates);
		EXPECT_EQ(viewer.State().bitmap, nullptr);

		// File open.
		viewer.Choose(path);
		viewer.Key("3");
		viewer.Key("Up");
		viewer.Key("Delete");
		ViewerState state = viewer.State();
		EXPECT_FALSE(state.fileOpen);
		EXPECT_EQ(state.bitmap, nullptr);
		// Delete closes the file but keeps the parameters: the offset is still the one row of 640
		// * 3 = 1920 bytes that Up added.
		EXPECT_EQ(Parameters(state),
		          (ReferenceParameters{640, 3, true, 640 * 3}));
		EXPECT_EQ(viewer.Frame().Colour(0, 0), kWhite);

		// Bitmap without file.
		viewer.Choose(path);
		viewer.SendRef(socketPath);
		quilvex_testing::WaitForAlert();
		quilvex_testing::PressAlertButton(0);
		quilvex_testing::WaitUntilIdle(viewer.Window());
		// Without a bitmap here, the Delete that follows would be tried on the state already
		// covered above.
		ASSERT_NE(viewer.State().bitmap, nullptr);
		viewer.Key("Delete");
		EXPECT_EQ(viewer.State().bitmap, nullptr);
		EXPECT_EQ(viewer.Frame().Colour(0, 0), kWhite);
	});
}

TEST_F(FileStatesTest, LinksOpenTheirTargetAndBrokenOnesAreDropped)
{
	std::string target = MakeFile("target.raw", 400000, 7);
	std::string link = fFolder.File("link.raw");
	std::filesystem::create_symlink(target, link);
	std::string brokenLink = fFolder.File("broken.raw");
	// The target is never created, so the link leads nowhere.
	std::filesystem::create_symlink(fFolder.File("missing.raw"), brokenLink);
	std::string socketPath = MakeSocket(fFolder.File("socket"));
	std::string socketLink = fFolder.File("socket-link");
	std::filesystem::create_symlink(socketPath, socketLink);

	RunViewer([&](ViewerSession& viewer) {
		viewer.Choose(link);
		EXPECT_EQ(viewer.Colours(), viewer.Expected(target));

		// Puts the offset at 1280. Had the broken link led to a fresh open, the offset would be
		// back at 0 and the comparison below would fail.
		viewer.Key("Up");
		ViewerState before = viewer.State();
		int64 updates = viewer.Updates();
		viewer.Choose(brokenLink);
		ViewerState after = viewer.State();
		EXPECT_TRUE(after.fileOpen) << "the shown file stays open";
		EXPECT_EQ(Parameters(after), Parameters(before));
		EXPECT_EQ(viewer.Updates(), updates) << "nothing is redrawn";

		// A link to something that cannot be opened is not dropped like a broken one: its target
		// exists, so the refusal is reported.
		viewer.SendRef(socketLink);
		AlertRecord alert = quilvex_testing::WaitForAlert();
		EXPECT_EQ(alert.text, SocketRefusal(socketPath))
		    << "the message names the link's target";
		quilvex_testing::PressAlertButton(0);
	});
}

TEST_F(FileStatesTest, EmptyFileOpensAndShowsGrey)
{
	std::string path = MakeFile("empty.raw", 0, 8);
	RunViewer([&](ViewerSession& viewer) {
		viewer.Choose(path);
		// An empty file counts as open, unlike the grey view after a failed open, where the flag
		// is false.
		EXPECT_TRUE(viewer.State().fileOpen);
		EXPECT_TRUE(AllColour(viewer.Colours(), kGrey));
	});
}

TEST_F(FileStatesTest, StrangeAndLongNamesAreShownAsTheyStand)
{
	// Format characters, spaces, a newline and a byte that is not UTF-8:
	// a file of that name opens, and a directory of that name is named in
	// the alert as it stands.
	const std::string name = "odd %s%n%x name\nwith \xff byte";
	// The ending lets the file and the directory share the odd name within one folder.
	std::string file = MakeFile(name + ".raw", 200000, 12);
	std::string strange = fFolder.File(name);
	std::filesystem::create_directory(strange);
	// A path of 4,000 bytes, near the system's limit of 4,096.
	std::string deep = fFolder.Path();
	// Each round adds a slash and 100 letters, because a single name may have at most 255 bytes on
	// Linux. The loop stops at 3,899 to 3,999 bytes, so the slash and at most 100 more letters
	// make exactly 4,000.
	while (deep.size() + 101 < 4000)
		deep.append("/").append(100, 'd');
	deep.append("/");
	deep.append(4000 - deep.size(), 'e');
	std::filesystem::create_directories(deep);
	ASSERT_EQ(deep.size(), 4000u);

	RunViewer([&](ViewerSession& viewer) {
		viewer.Choose(file);
		EXPECT_TRUE(viewer.State().fileOpen);
		EXPECT_EQ(viewer.Colours(), viewer.Expected(file));

		viewer.SendRef(strange);
		AlertRecord alert = quilvex_testing::WaitForAlert();
		// The percent signs must come back unchanged, which fails if the path is ever used as a
		// format string.
		EXPECT_EQ(alert.text, OpenFailure(strange, EISDIR,
		                                  "This is a folder. Only files and "
		                                  "disks can be opened."));
		quilvex_testing::PressAlertButton(0);
		quilvex_testing::WaitUntilIdle(viewer.Window());

		viewer.SendRef(deep);
		alert = quilvex_testing::WaitForAlert();
		// The text is expected to be cut at 1,103 bytes. "Unable to open " takes 15 of them, so
		// 1,088 bytes of the path remain and the error code and reason are not shown.
		EXPECT_EQ(alert.text, ("Unable to open " + deep).substr(0, 1103));
		quilvex_testing::PressAlertButton(0);
	});
}

TEST_F(FileStatesTest, OnlyTheFilePanelsMessageOpensAFile)
{
	std::string path = MakeFile("other.raw", 100000, 9);
	// Declared before the watcher and so destroyed after it, because the watcher's callback writes
	// into this vector.
	std::vector<uint32> passedOn;
	std::unique_ptr<quilvex_testing::DefaultHookWatcher> watcher;
	RunViewer([&](ViewerSession& viewer) {
		// The window is running in its own thread here, so its lock is held while the watcher is
		// attached to the view.
		viewer.Window()->Lock();
		watcher = std::make_unique<quilvex_testing::DefaultHookWatcher>(
		    viewer.View(), nullptr, [&](BView*, const BMessage& message) {
			    passedOn.push_back(message.what);
		    });
		viewer.Window()->Unlock();
		entry_ref ref;
		ASSERT_EQ(get_ref_for_path(path.c_str(), &ref), B_OK);
		// Carries a valid ref to a real file, so only the message's code can be the reason that
		// nothing opens.
		BMessage message('OTHR');
		message.AddRef("refs", &ref);
		viewer.Send(message);
		quilvex_testing::WaitUntilIdle(viewer.Window());
		EXPECT_FALSE(viewer.State().fileOpen);

		// A refs message without a ref is dropped without a word.
		BMessage empty(B_REFS_RECEIVED);
		viewer.Send(empty);
		quilvex_testing::WaitUntilIdle(viewer.Window());
		EXPECT_FALSE(viewer.State().fileOpen);
	});
	// One entry: the foreign message goes on to the default hook, while the refs message without a
	// ref is consumed by the view.
	EXPECT_EQ(passedOn, std::vector<uint32>{'OTHR'});
}

TEST_F(FileStatesTest, InsertShowsOnePanelAndDoesNotRedraw)
{
	std::string path = MakeFile("panel.raw", 100000, 10);
	RunViewer([&](ViewerSession& viewer) {
		int64 updates = viewer.Updates();
		viewer.Key("Insert");
		quilvex_testing::WaitForFilePanel();
		// The panel comes up without a redraw, unlike Delete, which redraws even when there is
		// nothing to close.
		EXPECT_EQ(viewer.Updates(), updates);
		quilvex_testing::CancelFilePanel();
		quilvex_testing::WaitUntilIdle(viewer.Window());
		EXPECT_FALSE(viewer.State().fileOpen);

		// Three presses with no wait between them; those after the first must find the panel
		// already there instead of making another.
		for (int i = 0; i < 3; i++)
			quilvex_testing::SendKey(viewer.Window(), "Insert");
		quilvex_testing::WaitForFilePanel();
		quilvex_testing::WaitUntilIdle(viewer.Window());
		EXPECT_EQ(quilvex_testing::ShowingFilePanels(), 1);
		quilvex_testing::ChooseInFilePanel(path.c_str());
		quilvex_testing::WaitUntilIdle(viewer.Window());
		EXPECT_TRUE(viewer.State().fileOpen);
		// Choosing a file also puts the panel away.
		EXPECT_EQ(quilvex_testing::ShowingFilePanels(), 0);
		EXPECT_EQ(viewer.Colours(), viewer.Expected(path));
	});
}

} // namespace
