// The odd files that people hunting data point at: huge sparse images,
// disks, devices, pipes, sockets and directories. Only files and disks are
// opened, and none may hang the window or overflow.
#include <gtest/gtest.h>

#include <Window.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "SpecialFiles.h"
#include "TemporaryFolder.h"
#include "ViewerSession.h"
#include "ViewingParameters.h"

namespace {

// The window still answers: a key is handled and the view redrawn.
void ExpectResponsive(ViewerSession& viewer)
{
	int64 updates = viewer.Updates();
	viewer.Key("2");
	EXPECT_GT(viewer.Updates(), updates);
}

TEST(OddFilesTest, SparseImageOffsetStopsAtTheLargestOffset)
{
	TemporaryFolder folder;
	std::string path = folder.File("disk.img");
	int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0644);
	ASSERT_GE(fd, 0);
	// Data near the largest offset, in a file of 8 GiB that is mostly hole.
	std::vector<uint8_t> data = PatternBytes(1 << 20, 31);
	off_t dataStart = off_t(INT32_MAX) - (1 << 19);
	ASSERT_EQ(pwrite(fd, data.data(), data.size(), dataStart),
	          ssize_t(data.size()));
	ASSERT_EQ(ftruncate(fd, off_t(8) << 30), 0);
	close(fd);

	RunViewer([&](ViewerSession& viewer) {
		viewer.Choose(path);
		viewer.Key("4");
		// The widest rows make the largest steps: 4,800,000 bytes a page.
		viewer.Window()->Lock();
		BitmapWidthGuess = 6000;
		viewer.Window()->Unlock();
		for (int press = 0; press < 460; press++)
			quilvex_testing::SendKey(viewer.Window(), "PageUp");
		quilvex_testing::WaitUntilIdle(viewer.Window());
		EXPECT_EQ(viewer.State().offset, INT32_MAX);

		// From the largest offset on, the file holds the rest of the data,
		// then the hole, which reads as zeros.
		quilvex_testing::Frame frame = viewer.Frame();
		ReferenceParameters parameters{6000, 4, true, 0};
		std::vector<uint8_t> window(data.begin() + (1 << 19), data.end());
		window.resize(size_t(frame.height) * 6000 * 4, 0);
		EXPECT_EQ(viewer.Colours(), ReferenceDecode(window, parameters,
		                                            frame.width, frame.height));

		viewer.Key("Down");
		EXPECT_EQ(viewer.State().offset, INT32_MAX - 24000);
	});
}

TEST(OddFilesTest, DisksOpenAsFilesDo)
{
	RunViewer([&](ViewerSession& viewer) {
		for (const char* disk : {"/dev/vda", "/dev/sda", "/dev/nvme0n1"}) {
			// Only a disk that this test may read itself: elsewhere the open
			// fails, which the alert tests cover.
			struct stat status;
			if (stat(disk, &status) != 0 || !S_ISBLK(status.st_mode))
				continue;
			int fd = open(disk, O_RDONLY);
			if (fd < 0)
				continue;
			close(fd);
			viewer.Choose(disk);
			EXPECT_TRUE(viewer.State().fileOpen) << disk;
			ExpectResponsive(viewer);
		}
	});
}

std::string Refusal(const std::string& path, int error, const char* sentence)
{
	char hex[16];
	snprintf(hex, sizeof(hex), "%X", error);
	return "Unable to open " + path + ", error code $" + hex + "/" +
	       std::to_string(error) + " (" + sentence +
	       " Only files and disks can be opened.).";
}

// Whatever is neither a file nor a disk is refused by its kind, without
// being opened (an open can wait for a peer or have effects of its own),
// and the window goes on as after any file that cannot be opened.
TEST(OddFilesTest, OnlyFilesAndDisksAreOpened)
{
	TemporaryFolder folder;
	std::string pipe = folder.File("pipe");
	ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
	std::string socket = MakeSocket(folder.File("socket"));
	std::string directory = folder.File("folder");
	std::filesystem::create_directory(directory);
	std::string folderLink = folder.File("folder-link");
	std::filesystem::create_symlink(directory, folderLink);
	std::string deviceLink = folder.File("zero-link");
	std::filesystem::create_symlink("/dev/zero", deviceLink);

	struct Case
	{
		const char* what;
		std::string chosen;
		// The path that the alert names: a link's target.
		std::string named;
		int error;
		const char* sentence;
	} cases[] = {
	    {"a named pipe", pipe, pipe, EPERM, "This is a named pipe."},
	    {"a socket", socket, socket, EPERM, "This is a socket."},
	    {"a character device", "/dev/zero", "/dev/zero", EPERM,
	     "This is a character device."},
	    {"a character device that never ends", "/dev/urandom", "/dev/urandom",
	     EPERM, "This is a character device."},
	    {"a link to a character device", deviceLink, "/dev/zero", EPERM,
	     "This is a character device."},
	    {"a folder", directory, directory, EISDIR, "This is a folder."},
	    {"a link to a folder", folderLink, directory, EISDIR,
	     "This is a folder."},
	};
	RunViewer([&](ViewerSession& viewer) {
		for (const Case& c : cases) {
			viewer.SendRef(c.chosen);
			quilvex_testing::AlertRecord alert =
			    quilvex_testing::WaitForAlert();
			EXPECT_EQ(alert.text, Refusal(c.named, c.error, c.sentence))
			    << c.what;
			quilvex_testing::PressAlertButton(0);
			quilvex_testing::WaitUntilIdle(viewer.Window());
			EXPECT_FALSE(viewer.State().fileOpen) << c.what;
			ExpectResponsive(viewer);
		}
		// No reader ever had the pipe open: a writer that asks for one
		// finds none.
		EXPECT_LT(open(pipe.c_str(), O_WRONLY | O_NONBLOCK), 0);
		EXPECT_EQ(errno, ENXIO);
	});
}

} // namespace
