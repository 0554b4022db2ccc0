// File panels: the host's open dialog sends the chosen file's entry and then
// B_CANCEL to the panel's target, sends only B_CANCEL when cancelled, shows
// once however often Show() is called, offers files and disks and answers
// every other path, changes nothing on disk, reads no listed file, and leaves
// nothing on screen when it closes or its panel is deleted.
#include <gtest/gtest.h>

#include <AppDefs.h>
#include <Entry.h>
#include <FilePanel.h>
#include <Messenger.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "SpecialFiles.h"
#include "TemporaryFolder.h"
#include "TestApplication.h"

namespace {

// Commands that the tests send to the view, so that the panel is made, shown and deleted while the
// view handles a message and not by the script itself.
const uint32 kShowPanel = 'spnl';
const uint32 kDeletePanel = 'dpnl';

// Owns a panel aimed at itself, as the viewer's view does, and records the
// panel's messages.
class PanelView : public RecordingView
{
public:
	PanelView() : RecordingView(BRect(0, 0, 640, 370)) {}
	// The view owns the panel, even one that is still showing. Deleting null does nothing, so a
	// panel never made or already deleted needs no check.
	~PanelView() override { delete panel; }

	void MessageReceived(BMessage* message) override
	{
		switch (message->what) {
		case kShowPanel:
			// The panel is made at the first request and kept, so later requests show the same one
			// again, with the folder that it was left in.
			if (panel == nullptr) {
				// The messenger names this view, so the panel's answers come back through this
				// same method and are recorded below.
				BMessenger target(this, nullptr, nullptr);
				panel =
				    new BFilePanel(B_OPEN_PANEL, &target, nullptr, B_FILE_NODE,
				                   false, nullptr, nullptr, true, true);
			}
			panel->Show();
			return;
		case kDeletePanel:
			delete panel;
			// Keeps the destructor from deleting it a second time, and lets a later show command
			// make a new panel.
			panel = nullptr;
			return;
		case B_REFS_RECEIVED:
		case B_CANCEL:
			// Stored as a copy, because the message itself does not outlive its handling.
			received.push_back(*message);
			return;
		}
		RecordingView::MessageReceived(message);
	}

	BFilePanel* panel = nullptr;
	// Filled in the order of arrival while the window handles messages; the scripts read it with
	// the window locked.
	std::vector<BMessage> received;
};

class FilePanelTest : public testing::Test
{
protected:
	// Gives each test an empty home of its own. It lies inside the test's folder, so a listing of
	// that folder shows "home" beside the test's files.
	void SetUp() override
	{
		// Where Qt's dialog would keep its history.
		fHome = fFolder.File("home");
		ASSERT_EQ(mkdir(fHome.c_str(), 0700), 0);
		// Has to happen before the application starts in Run(). XDG_CONFIG_HOME would take
		// precedence over the home folder, and settings would then be written where the test does
		// not look.
		setenv("HOME", fHome.c_str(), 1);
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

	// Copies the message codes under the window's lock, in the order of arrival, so that a script
	// can compare them after the lock is released.
	static std::vector<uint32> Received(BWindow* window, PanelView* view)
	{
		return Locked(window, [&] {
			std::vector<uint32> commands;
			for (const BMessage& message : view->received)
				commands.push_back(message.what);
			return commands;
		});
	}

	static void ShowPanel(PanelView* view)
	{
		// Sending only queues the command. Without the wait that follows, a script could go on
		// before the dialog is there.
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
		// The answers travel as messages, so they can be counted only after the window has handled
		// what is queued.
		quilvex_testing::WaitUntilIdle(window);

		// Compared as a sequence: the entry has to come before the cancel, and neither may come
		// twice.
		std::vector<uint32> expected = {B_REFS_RECEIVED, B_CANCEL};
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
		// A bare name this time, which finds the file only if the dialog still stands in the
		// folder of the first choice.
		quilvex_testing::ChooseInFilePanel("picture.raw");
		quilvex_testing::WaitUntilIdle(window);
		// Two messages for each of the two choices, as the record is not emptied in between.
		EXPECT_EQ(Received(window, view).size(), 4u);
		EXPECT_EQ(quilvex_testing::ShowingFilePanels(), 0);
	});
	// The dialog kept nothing for the next run.
	std::string command = "test -z \"$(ls -A " + fHome + ")\"";
	// ls -A also names hidden entries, so even a lone settings folder makes the output non-empty
	// and the command fail. It runs after Run() has returned, when the dialog can write no more.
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
		// The second command finds the panel already made and calls Show() on it while its dialog
		// is up.
		ShowPanel(view);
		quilvex_testing::WaitUntilIdle(window);
		EXPECT_EQ(quilvex_testing::ShowingFilePanels(), 1);
		EXPECT_TRUE(Received(window, view).empty());
		quilvex_testing::CancelFilePanel();
		quilvex_testing::WaitUntilIdle(window);
		// One cancel gives one message, so no second dialog was waiting behind the first.
		EXPECT_EQ(Received(window, view).size(), 1u);
	});
}

// A block device of this machine, or an empty string where there is none.
std::string SomeBlockDevice()
{
	// The first name that exists and is a block device wins. Asking for the status needs no right
	// to read the device, so this works without special permissions.
	for (const char* name :
	     {"/dev/vda", "/dev/sda", "/dev/nvme0n1", "/dev/loop0", "/dev/zram0"}) {
		struct stat status;
		if (stat(name, &status) == 0 && S_ISBLK(status.st_mode))
			return name;
	}
	return std::string();
}

TEST_F(FilePanelTest, FilesAndDisksAreOfferedAndEveryOtherPathIsAnswered)
{
	std::string pipe = fFolder.File("pipe");
	ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
	std::string socketPath = MakeSocket(fFolder.File("socket"));
	std::string linkToPipe = fFolder.File("link-to-pipe");
	ASSERT_EQ(symlink(pipe.c_str(), linkToPipe.c_str()), 0);
	std::string dangling = fFolder.File("dangling");
	ASSERT_EQ(symlink(fFolder.File("nothing").c_str(), dangling.c_str()), 0);
	std::string loop = fFolder.File("loop");
	// The link points to itself, so following it never ends and the kernel answers ELOOP.
	ASSERT_EQ(symlink(loop.c_str(), loop.c_str()), 0);
	MakeFile("picture.raw");

	// The expected message is the path as it was given, a line break and the reason. For a link,
	// that is the link's own path with the reason of what it points to.
	struct Refused
	{
		std::string path;
		const char* reason;
	} refused[] = {
	    {pipe, "This is a named pipe. Only files and disks can be opened."},
	    {socketPath, "This is a socket. Only files and disks can be opened."},
	    {linkToPipe,
	     "This is a named pipe. Only files and disks can be opened."},
	    {dangling,
	     "This link points to nothing. Only files and disks can be opened."},
	    {loop, "Too many levels of symbolic links."},
	    {"/dev/null",
	     "This is a character device. Only files and disks can be opened."},
	    {"/dev/zero",
	     "This is a character device. Only files and disks can be opened."},
	    {"/dev/full",
	     "This is a character device. Only files and disks can be opened."},
	    {"/dev/tty",
	     "This is a character device. Only files and disks can be opened."},
	};

	Run([&](BWindow* window, PanelView* view) {
		ShowPanel(view);
		// An ordinary file must be listed first. It shows that the folder's list is filled, so the
		// absences checked next come from the rule and not from an empty list.
		EXPECT_TRUE(quilvex_testing::FilePanelLists(fFolder.Path().c_str(),
		                                            "picture.raw"));
		for (const char* hidden :
		     {"pipe", "socket", "link-to-pipe", "dangling", "loop"}) {
			EXPECT_FALSE(
			    quilvex_testing::FilePanelLists(fFolder.Path().c_str(), hidden))
			    << hidden;
		}
		EXPECT_FALSE(quilvex_testing::FilePanelLists("/dev", "null"));

		for (const Refused& path : refused) {
			SCOPED_TRACE(path.path);
			quilvex_testing::ChooseInFilePanel(path.path.c_str());
			EXPECT_EQ(quilvex_testing::TakeFilePanelMessage(),
			          path.path + "\n" + path.reason);
			quilvex_testing::WaitUntilIdle(window);
			// A refusal sends nothing to the target and leaves the dialog open, which is why the
			// same dialog can take the next path.
			EXPECT_TRUE(Received(window, view).empty());
			EXPECT_EQ(quilvex_testing::ShowingFilePanels(), 1);
		}
		quilvex_testing::CancelFilePanel();
	});
}

TEST_F(FilePanelTest, ADiskIsListedAndOpens)
{
	std::string disk = SomeBlockDevice();
	if (disk.empty())
		GTEST_SKIP() << "this machine has no block device in /dev";
	// Keeps what follows the last slash: "/dev/sda" gives "sda", the name that the list shows.
	std::string name = disk.substr(disk.rfind('/') + 1);
	Run([&](BWindow* window, PanelView* view) {
		ShowPanel(view);
		EXPECT_TRUE(quilvex_testing::FilePanelLists("/dev", name.c_str()));
		quilvex_testing::ChooseInFilePanel(disk.c_str());
		quilvex_testing::WaitUntilIdle(window);
		std::vector<uint32> expected = {B_REFS_RECEIVED, B_CANCEL};
		ASSERT_EQ(Received(window, view), expected);
	});
}

// Qt's dialog cannot show a name that is not UTF-8; a link with a UTF-8 name
// reaches the file, and is offered as the file that it points to.
TEST_F(FilePanelTest, AFileWithANameThatIsNotUtf8OpensThroughALink)
{
	// The bytes 0xFF and 0xFE occur in no UTF-8 text. A hex escape runs on through every hex digit
	// after it; here the full stop ends it.
	std::string target = MakeFile("bad-\xff\xfe.bin");
	std::string link = fFolder.File("bad.bin");
	ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
	Run([&](BWindow* window, PanelView* view) {
		ShowPanel(view);
		EXPECT_TRUE(
		    quilvex_testing::FilePanelLists(fFolder.Path().c_str(), "bad.bin"));
		quilvex_testing::ChooseInFilePanel(link.c_str());
		quilvex_testing::WaitUntilIdle(window);
		std::vector<uint32> expected = {B_REFS_RECEIVED, B_CANCEL};
		ASSERT_EQ(Received(window, view), expected);
		entry_ref ref;
		window->Lock();
		EXPECT_EQ(view->received[0].FindRef("refs", &ref), B_OK);
		window->Unlock();
		// The entry carries the name of the link that was chosen, not that of its target.
		EXPECT_EQ(ref.name, "bad.bin");
	});
}

TEST_F(FilePanelTest, TheDialogDeletesRenamesAndMakesNothing)
{
	std::string victim = MakeFile("victim.raw");
	Run([&](BWindow* window, PanelView* view) {
		ShowPanel(view);
		// The file has to be in the list before the attempts, or they would have nothing to act on
		// and the test would prove nothing.
		ASSERT_TRUE(quilvex_testing::FilePanelLists(fFolder.Path().c_str(),
		                                            "victim.raw"));
		quilvex_testing::TryChangingFilesInFilePanel("victim.raw");
		quilvex_testing::WaitUntilIdle(window);
		// A dialog that asked "Are you sure?" would be waiting now.
		EXPECT_EQ(quilvex_testing::FilePanelMessages(), 0);
		quilvex_testing::CancelFilePanel();
	});
	// Compares the sorted list of names with "home", made by SetUp(), and "victim.raw". A deleted,
	// renamed or added entry changes the list. The doubled backslash leaves \n for printf to turn
	// into the line break.
	std::string command = "test \"$(ls -A " + fFolder.Path() +
	                      ")\" = \"$(printf 'home\\nvictim.raw')\"";
	EXPECT_EQ(system(command.c_str()), 0) << "the folder changed";
}

// The inotify watches of this process on the folder, from the kernel's own
// account of each inotify descriptor.
int32 WatchesOn(const std::string& folder, int ownDescriptor)
{
	// A folder that cannot be examined gives -1, which satisfies neither the check for some
	// watches nor the check for none.
	struct stat status;
	if (stat(folder.c_str(), &status) != 0)
		return -1;
	char inode[32];
	// The kernel writes the inode in hexadecimal, so inode 42 is looked for as "ino:2a ". The
	// space at the end keeps it from matching a longer number such as 2a7.
	snprintf(inode, sizeof(inode), "ino:%llx ",
	         static_cast<unsigned long long>(status.st_ino));
	int32 watches = 0;
	for (const auto& entry :
	     std::filesystem::directory_iterator("/proc/self/fdinfo")) {
		// The entries are named by descriptor number. The test's own watch on the same folder must
		// not count as one of the dialog's.
		if (entry.path().filename() == std::to_string(ownDescriptor))
			continue;
		std::ifstream info(entry.path());
		std::string line;
		while (std::getline(info, line)) {
			// A search held to position 0 asks whether the line begins with the word. Each such
			// line describes one watch.
			if (line.rfind("inotify ", 0) == 0 &&
			    line.find(inode) != std::string::npos)
				watches++;
		}
	}
	return watches;
}

TEST_F(FilePanelTest, TheDialogReadsNoListedFileAndWatchesNothingWhileHidden)
{
	std::string picture = MakeFile("picture.raw");
	MakeFile("notes.txt");
	// Non-blocking, so that the reading loop at the end stops when no events are left instead of
	// waiting for more.
	int notify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
	ASSERT_GE(notify, 0);
	// Set after the files are made and before the dialog starts: the test's own writing is left
	// out, and whatever the dialog opens from its start is queued.
	ASSERT_GE(
	    inotify_add_watch(notify, fFolder.Path().c_str(), IN_OPEN | IN_ACCESS),
	    0);

	Run([&](BWindow* window, PanelView* view) {
		ShowPanel(view);
		ASSERT_TRUE(quilvex_testing::FilePanelLists(fFolder.Path().c_str(),
		                                            "picture.raw"));
		ASSERT_TRUE(quilvex_testing::FilePanelLists(fFolder.Path().c_str(),
		                                            "notes.txt"));
		// While the dialog shows, it does watch the folder. This proves that the count can see
		// such a watch, so the 0 after closing means something.
		EXPECT_GT(WatchesOn(fFolder.Path(), notify), 0);
		quilvex_testing::ChooseInFilePanel(picture.c_str());
		quilvex_testing::WaitUntilIdle(window);
		EXPECT_EQ(WatchesOn(fFolder.Path(), notify), 0);
	});

	// Opening a folder is fine (to list it, or the home folder inside this
	// one, which Qt may open as the dialog starts); opening a file is not.
	std::vector<std::string> opened;
	// The buffer is read as event structures, so it needs their alignment.
	alignas(inotify_event) char events[4096];
	ssize_t length;
	while ((length = read(notify, events, sizeof(events))) > 0) {
		for (char* at = events; at < events + length;) {
			auto* event = reinterpret_cast<inotify_event*>(at);
			// The length is 0 for an event on the watched folder itself, which carries no name.
			// Events on folders inside it are passed over by their flag.
			if (event->len > 0 && (event->mask & IN_ISDIR) == 0)
				opened.push_back(event->name);
			// Events vary in length: a 16-byte header and a padded name. "picture.raw" with its
			// closing zero takes 12 bytes, padded to 16, so the next event begins 32 bytes on.
			at += sizeof(inotify_event) + event->len;
		}
	}
	close(notify);
	// The text after the check is evaluated only when it fails, so front() is never called on an
	// empty list.
	EXPECT_TRUE(opened.empty()) << "opened " << opened.front();
}

TEST_F(FilePanelTest, DeletingThePanelClosesItsDialogWithoutAMessage)
{
	Run([&](BWindow* window, PanelView* view) {
		ShowPanel(view);
		ASSERT_EQ(BMessenger(view).SendMessage(kDeletePanel), B_OK);
		// By now the view has handled the command and dropped its panel, so only the recorded
		// messages are looked at, not the panel.
		quilvex_testing::WaitUntilIdle(window);
		EXPECT_EQ(quilvex_testing::ShowingFilePanels(), 0);
		EXPECT_TRUE(Received(window, view).empty());
	});
}

// Nothing is asserted after the dialog shows: the test passes when the application shuts down and
// Run() returns. The view still owns the panel and deletes it in its destructor.
TEST_F(FilePanelTest, QuittingWithThePanelShowingClosesItLast)
{
	// The script leaves the panel showing; the application quits with it.
	Run([&](BWindow*, PanelView* view) { ShowPanel(view); });
}

} // namespace
