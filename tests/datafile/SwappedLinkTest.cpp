// A link that another thread keeps swapping, by rename(), between a file and
// a character device while the viewer opens it: whatever the link points to
// at each moment, only the file is ever opened.
#include <gtest/gtest.h>

#include <Window.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

#include "TemporaryFolder.h"
#include "TestFiles.h"
#include "ViewerSession.h"
#include "ViewingParameters.h"

namespace {

const int kTries = 60;
const auto kOutcomeDeadline = std::chrono::seconds(20);

const char* kDeviceRefusal =
    "Unable to open /dev/zero, error code $1/1 (This is a character device. "
    "Only files and disks can be opened.).";

// Points the link at each target in turn, as fast as it can, each time by
// renaming a fresh link over it, until it is told to stop.
class LinkSwapper
{
public:
	LinkSwapper(const std::string& link, const std::string& staging,
	            std::vector<std::string> targets)
	    : fStop(false), fThread([=, this] {
		      for (size_t turn = 0; !fStop; turn++) {
			      std::error_code ignored;
			      std::filesystem::remove(staging, ignored);
			      std::filesystem::create_symlink(
			          targets[turn % targets.size()], staging, ignored);
			      std::rename(staging.c_str(), link.c_str());
		      }
	      })
	{
	}

	~LinkSwapper()
	{
		fStop = true;
		fThread.join();
	}

private:
	std::atomic<bool> fStop;
	std::thread fThread;
};

enum class Outcome { kOpened, kRefused };

// Waits until the view has either opened the chosen file (an update runs
// then) or shown the alert (which comes before any update), and answers
// the alert.
Outcome AwaitOutcome(ViewerSession& viewer, int64 updatesBefore,
                     std::string* alertText)
{
	auto deadline = std::chrono::steady_clock::now() + kOutcomeDeadline;
	for (;;) {
		if (quilvex_testing::ShowingAlerts() > 0) {
			*alertText = quilvex_testing::WaitForAlert().text;
			quilvex_testing::PressAlertButton(0);
			quilvex_testing::WaitUntilIdle(viewer.Window());
			return Outcome::kRefused;
		}
		if (viewer.Updates() > updatesBefore) {
			quilvex_testing::WaitUntilIdle(viewer.Window());
			return Outcome::kOpened;
		}
		if (std::chrono::steady_clock::now() > deadline)
			quilvex_testing::Fail("neither an open nor an alert came");
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
}

// The kind of node that the open data file is, read under the window's
// lock: 0 with no file open.
mode_t OpenKind(ViewerSession& viewer)
{
	mode_t kind = 0;
	viewer.Window()->Lock();
	struct stat status;
	if (DataFile != nullptr && fstat(fileno(DataFile), &status) == 0)
		kind = status.st_mode & S_IFMT;
	viewer.Window()->Unlock();
	return kind;
}

TEST(SwappedLinkTest, ALinkSwappedToADeviceNeverOpensTheDevice)
{
	TemporaryFolder folder;
	std::string file =
	    folder.Write("data.bin", PatternBytes(640 * 2 * 600, 29));
	std::string link = folder.File("data-link");
	std::filesystem::create_symlink(file, link);

	int opened = 0;
	int refused = 0;
	RunViewer([&](ViewerSession& viewer) {
		LinkSwapper swapper(link, folder.File("staging"), {file, "/dev/zero"});
		for (int attempt = 0; attempt < kTries; attempt++) {
			int64 updates = viewer.Updates();
			viewer.SendRef(link);
			std::string alert;
			if (AwaitOutcome(viewer, updates, &alert) == Outcome::kRefused) {
				refused++;
				EXPECT_EQ(alert, kDeviceRefusal) << "try " << attempt;
				EXPECT_EQ(OpenKind(viewer), 0) << "try " << attempt;
				continue;
			}
			opened++;
			ASSERT_EQ(OpenKind(viewer), S_IFREG)
			    << "try " << attempt << " opened something else than the file";
			EXPECT_EQ(viewer.Colours(), viewer.Expected(file))
			    << "try " << attempt;
		}
	});
	EXPECT_EQ(opened + refused, kTries);
	RecordProperty("opened", opened);
	RecordProperty("refused", refused);
}

} // namespace
