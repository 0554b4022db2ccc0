// Disks shown as data: grey past their end as a file is, and read as they
// are now after they shrink. The disk is a loop device over a file of the
// test's own.
#include <gtest/gtest.h>

#include <unistd.h>

#include "LoopDevice.h"
#include "TemporaryFolder.h"
#include "TestFiles.h"
#include "ViewerSession.h"

namespace {

// At 4 bytes per pixel a Page Up moves 512,000 bytes, and the disk ends
// 32 KiB after the fourth: the draw there stops before the disk's end, and
// the fifth lands past it, beyond the stream's buffer of 1 MiB from there.
const size_t kDiskSize = 2048000 + 32 * 1024;
// Below the fourth Page Up, and not a whole number of rows past the second.
const size_t kShrunkSize = 1024 * 1024;
const int32 kViewRows = 10;

TEST(DisksTest, PastTheEndAndAfterAShrinkTheDiskShowsAsItIsNow)
{
	TemporaryFolder folder;
	std::string backing = folder.Write("disk.img", PatternBytes(kDiskSize, 41));
	LoopDevice disk(backing);
	if (disk.Path().empty())
		GTEST_SKIP() << "no loop device can be made here: " << disk.Reason();

	RunViewer([&](ViewerSession& viewer) {
		viewer.Choose(disk.Path());
		viewer.Resize(640, kViewRows);
		viewer.Key("4");

		struct Step
		{
			const char* name;
			const char* key;
			bool shrinkFirst;
		} steps[] = {
		    {"inside", "PageUp", false},
		    {"further inside", "PageUp", false},
		    {"further still", "PageUp", false},
		    {"near the end, stopping before it", "PageUp", false},
		    {"past the end", "PageUp", false},
		    {"back near the end", "PageDown", false},
		    {"shrunk below the offset, redrawn", "4", true},
		    {"still past what is left", "PageDown", false},
		    {"over the end of what is left", "PageDown", false},
		    {"inside what is left", "PageDown", false},
		};
		for (const Step& step : steps) {
			SCOPED_TRACE(step.name);
			if (step.shrinkFirst) {
				ASSERT_EQ(truncate(backing.c_str(), kShrunkSize), 0);
				ASSERT_TRUE(disk.ReadCapacity()) << disk.Reason();
			}
			viewer.Key(step.key);
			EXPECT_EQ(viewer.Colours(), viewer.Expected(disk.Path()));
		}
	});
}

} // namespace
