// File panels: the host's open dialog sends the chosen file's entry and then
// B_CANCEL to the panel's target, sends only B_CANCEL when cancelled, shows
// once however often Show() is called, refuses what could block a reader,
// and leaves nothing on screen when it closes or its panel is deleted.
#include <gtest/gtest.h>

#include <AppDefs.h>
#include <Entry.h>
#include <FilePanel.h>
#include <Messenger.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "TemporaryFolder.h"
#include "TestApplication.h"

namespace {

// Each script asks for a panel by message, so that PanelView makes, shows and deletes it in the
// window's thread. It then plays the user through quilvex_testing, waits until the window is idle
// so that the panel's answers have been handled, and compares the commands the view recorded. The
// panel pointer and the record belong to the window's thread, so a script reads them under the
// window's lock. The fixture's folders hold the files to choose and a home that starts out empty.
const uint32 kShowPanel = 'spnl';
const uint32 kDeletePanel = 'dpnl';

// Owns a panel aimed at itself, as the viewer's view does, and records the
// panel's messages.
class PanelView : public RecordingView
{
public:
	PanelView() : RecordingView(BRect(0, 0, 640, 370)) {}
	// Deletes a panel that is still there when the view goes, even one whose dialog is showing;
	// without a panel the pointer is null and this does nothing.
	~PanelView() override { delete panel; }

	void MessageReceived(BMessage* message) override
	{
		switch (message->what) {
		case kShowPanel:
			if (panel == nullptr) {
				// The view is the panel's target, so the panel's answers come back to this method
				// and end up in received.
				BMessenger target(this, nullptr, nullptr);
				panel =
				    new BFilePanel(B_OPEN_PANEL, &target, nullptr, B_FILE_NODE,
				                   false, nullptr, nullptr, true, true);
			}
			panel->Show();
			return;
		case kDeletePanel:
			delete panel;
			// Cleared so that the destructor does not delete the panel again and a later
			// kShowPanel makes a new one.
			panel = nullptr;
			return;
		case B_REFS_RECEIVED:
		case B_CANCEL:
			// Kept by value, so that a script can still read the fields after this call has
			// returned.
			received.push_back(*message);
			return;
		}
		RecordingView::MessageReceived(message);
	}

	BFilePanel* panel = nullptr;
	std::vector<BMessage> received;
};

class FilePanelTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// Where Qt's dialog would keep its history.
		fHome = fFolder.File("home");
		ASSERT_EQ(mkdir(fHome.c_str(), 0700), 0);
		setenv("HOME", fHome.c_str(), 1);
		// If set, this would take precedence over .config under HOME, and files written there
		// would escape the check for an empty home.
		unsetenv("XDG_CONFIG_HOME");
	}

	std::string MakeFile(const char* name)
	{
		std::string path = fFolder.File(name);
		FILE* file = fopen(path.c_str(), "wb");
		EXPECT_NE(file, nullptr);
		fputs("raw bytes", file);
		fclose(file);
		return path;
	}

	void Run(const std::function<void(BWindow*, PanelView*)>& script)
	{
		RunWithView<PanelView>(script);
	}

	// Reduces the record to its command codes, in order of arrival, copied under the lock so that
	// the comparison needs none.
	static std::vector<uint32> Received(BWindow* window, PanelView* view)
	{
		return Locked(window, [&] {
			std::vector<uint32> commands;
			for (const BMessage& message : view->received)
				commands.push_back(message.what);
			return commands;
		});
	}

	// A sent message is only queued, so this waits for the dialog; otherwise the next step could
	// come before there is one. A failed ASSERT returns from this helper, not from the test.
	static void ShowPanel(PanelView* view)
	{
		ASSERT_EQ(BMessenger(view).SendMessage(kShowPanel), B_OK);
		quilvex_testing::WaitForFilePanel();
	}

	TemporaryFolder fFolder;
	std::string fHome;
};

TEST_F(FilePanelTest, OpenSendsTheEntryThenCancelAndLeavesNothingOnScreen)
{
	std::string path = MakeFile("picture.raw");
	Run([&](BWindow* window, PanelView* view) {
		ShowPanel(view);
		EXPECT_TRUE(Locked(window, [&] { return view->panel->IsShowing(); }));
		quilvex_testing::ChooseInFilePanel(path.c_str());
		quilvex_testing::WaitUntilIdle(window);

		std::vector<uint32> expected = {B_REFS_RECEIVED, B_CANCEL};
		// Fatal on a mismatch, because received[0] is read below.
		ASSERT_EQ(Received(window, view), expected);
		entry_ref ref;
		window->Lock();
		EXPECT_EQ(view->received[0].FindRef("refs", &ref), B_OK);
		EXPECT_FALSE(view->panel->IsShowing());
		window->Unlock();
		EXPECT_EQ(ref.name, "picture.raw");
		EXPECT_EQ(ref.directoryPath, fFolder.Path());
		EXPECT_EQ(quilvex_testing::ShowingFilePanels(), 0);

		// The same panel opens again, in the folder it was left in.
		ShowPanel(view);
		quilvex_testing::ChooseInFilePanel("picture.raw");
		quilvex_testing::WaitUntilIdle(window);
		// The record is not cleared between the two choices: two messages from each make four.
		EXPECT_EQ(Received(window, view).size(), 4u);
		EXPECT_EQ(quilvex_testing::ShowingFilePanels(), 0);
	});
	// The dialog kept nothing for the next run.
	std::string command = "test -z \"$(ls -A " + fHome + ")\"";
	// ls -A lists dot files too, so even a hidden file makes the test command fail.
	EXPECT_EQ(system(command.c_str()), 0) << "files in " << fHome;
}

TEST_F(FilePanelTest, CancelSendsOnlyCancel)
{
	Run([&](BWindow* window, PanelView* view) {
		ShowPanel(view);
		quilvex_testing::CancelFilePanel();
		quilvex_testing::WaitUntilIdle(window);
		std::vector<uint32> expected = {B_CANCEL};
		EXPECT_EQ(Received(window, view), expected);
		EXPECT_EQ(quilvex_testing::ShowingFilePanels(), 0);
	});
}

TEST_F(FilePanelTest, ShowWhileShowingOnlyBringsTheDialogToTheFront)
{
	Run([&](BWindow* window, PanelView* view) {
		ShowPanel(view);
		ShowPanel(view);
		quilvex_testing::WaitUntilIdle(window);
		EXPECT_EQ(quilvex_testing::ShowingFilePanels(), 1);
		EXPECT_TRUE(Received(window, view).empty());
		quilvex_testing::CancelFilePanel();
		quilvex_testing::WaitUntilIdle(window);
		// One cancel gives one message, so the second request left no other dialog to answer.
		EXPECT_EQ(Received(window, view).size(), 1u);
	});
}

TEST_F(FilePanelTest, PipesSocketsAndDevicesAreRefused)
{
	std::string pipe = fFolder.File("pipe");
	ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
	std::string socketPath = fFolder.File("socket");
	int listening = socket(AF_UNIX, SOCK_STREAM, 0);
	ASSERT_GE(listening, 0);
	sockaddr_un address = {};
	address.sun_family = AF_UNIX;
	snprintf(address.sun_path, sizeof(address.sun_path), "%s",
	         socketPath.c_str());
	// bind() creates the socket's file; nothing needs to listen, as only the kind of file matters.
	ASSERT_EQ(
	    bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof(address)),
	    0);
	std::string link = fFolder.File("link-to-pipe");
	// The link is not a pipe itself, so refusing it takes a look at what it points to.
	ASSERT_EQ(symlink(pipe.c_str(), link.c_str()), 0);

	Run([&](BWindow* window, PanelView* view) {
		ShowPanel(view);
		// A refusal leaves the dialog showing, so one dialog serves all four paths. Cancelling
		// waits until after the loop, since its B_CANCEL would end up in the record that must stay
		// empty.
		for (const std::string& refused :
		     {pipe, socketPath, link, std::string("/dev/null")}) {
			SCOPED_TRACE(refused);
			quilvex_testing::ChooseInFilePanel(refused.c_str());
			quilvex_testing::WaitUntilIdle(window);
			EXPECT_TRUE(Received(window, view).empty());
			EXPECT_EQ(quilvex_testing::ShowingFilePanels(), 1);
		}
		quilvex_testing::CancelFilePanel();
	});
	close(listening);
}

TEST_F(FilePanelTest, DeletingThePanelClosesItsDialogWithoutAMessage)
{
	Run([&](BWindow* window, PanelView* view) {
		ShowPanel(view);
		ASSERT_EQ(BMessenger(view).SendMessage(kDeletePanel), B_OK);
		// The panel is deleted in the window's thread, after SendMessage() may have returned, so
		// the checks have to wait for it.
		quilvex_testing::WaitUntilIdle(window);
		EXPECT_EQ(quilvex_testing::ShowingFilePanels(), 0);
		EXPECT_TRUE(Received(window, view).empty());
	});
}

TEST_F(FilePanelTest, QuittingWithThePanelShowingClosesItLast)
{
	// The script leaves the panel showing; the application quits with it.
	Run([&](BWindow*, PanelView* view) { ShowPanel(view); });
}

} // namespace
