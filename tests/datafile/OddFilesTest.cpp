// The odd files that people hunting data open: huge sparse images, devices,
// pipes, sockets and directories. None may hang the window or overflow.
#include <gtest/gtest.h>

#include <Window.h>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "TemporaryFolder.h"
#include "ViewerSession.h"
#include "ViewingParameters.h"

namespace {

const uint32 kGrey = 0x7f7f7f;

bool AllColour(const std::vector<uint32_t>& colours, uint32_t colour)
{
	for (uint32_t c : colours) {
		if (c != colour)
			return false;
	}
	return true;
}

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

TEST(OddFilesTest, DevicesShowWhatTheyRead)
{
	RunViewer([&](ViewerSession& viewer) {
		viewer.Choose("/dev/zero");
		quilvex_testing::Frame frame = viewer.Frame();
		std::vector<uint8_t> zeros(size_t(frame.height) * 640 * 2, 0);
		EXPECT_EQ(viewer.Colours(),
		          ReferenceDecode(zeros, {}, frame.width, frame.height));

		viewer.Choose("/dev/urandom");
		EXPECT_FALSE(AllColour(viewer.Colours(), kGrey));
		ExpectResponsive(viewer);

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

TEST(OddFilesTest, PipeWithoutWriterNeverBlocksTheWindow)
{
	TemporaryFolder folder;
	std::string pipe = folder.File("pipe");
	ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
	RunViewer([&](ViewerSession& viewer) {
		viewer.Choose(pipe);
		EXPECT_TRUE(viewer.State().fileOpen);
		EXPECT_TRUE(AllColour(viewer.Colours(), kGrey));
		ExpectResponsive(viewer);

		// A writer that then sends a few rows, and never closes: the view
		// still never waits for more.
		int writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
		ASSERT_GE(writer, 0);
		std::vector<uint8_t> rows = PatternBytes(640 * 2 * 3, 32);
		ASSERT_EQ(write(writer, rows.data(), rows.size()),
		          ssize_t(rows.size()));
		ExpectResponsive(viewer);
		viewer.Key("Up");
		ExpectResponsive(viewer);
		close(writer);
	});
}

TEST(OddFilesTest, DirectoryThroughALinkIsReported)
{
	TemporaryFolder folder;
	std::string directory = folder.File("folder");
	std::filesystem::create_directory(directory);
	std::string link = folder.File("folder-link");
	std::filesystem::create_symlink(directory, link);
	RunViewer([&](ViewerSession& viewer) {
		viewer.SendRef(link);
		quilvex_testing::AlertRecord alert = quilvex_testing::WaitForAlert();
		EXPECT_EQ(alert.text, "Unable to open " + directory +
		                          ", error code $15/21 (Is a directory).");
		quilvex_testing::PressAlertButton(0);
		quilvex_testing::WaitUntilIdle(viewer.Window());
		EXPECT_FALSE(viewer.State().fileOpen);
		ExpectResponsive(viewer);
	});
}

} // namespace
