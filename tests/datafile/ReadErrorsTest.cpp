// A file with a bad block, served by a FUSE file system of the test's own
// whose reads fail with EIO wherever they touch it: every whole row before
// the bad block shows the file's bytes, and the rows are grey from the
// first one that cannot be read, wherever the view starts.
#include <gtest/gtest.h>

#include <Window.h>
#include <algorithm>

#include "FailingMount.h"
#include "TemporaryFolder.h"
#include "TestFiles.h"
#include "ViewerSession.h"
#include "ViewingParameters.h"

namespace {

const int64_t kBadStart = 2 << 20;
const int64_t kBadEnd = 3 << 20;
const int64_t kFileSize = 4 << 20;
const int32 kViewWidth = 640;
const int32 kViewRows = 400;
// 640 pixels of 2 bytes, as a new file is shown.
const int64_t kRowBytes = 640 * 2;

// The picture from the offset: the data rows that end before the bad block
// (or all of them past it), at most a view of them, and grey below.
std::vector<uint32_t> ExpectedFrom(const std::vector<uint8_t>& file,
                                   int64_t offset)
{
	int64_t rows = kViewRows;
	if (offset < kBadEnd) {
		rows =
		    std::clamp<int64_t>((kBadStart - offset) / kRowBytes, 0, kViewRows);
	}
	std::vector<uint8_t> readable(file.begin() + offset,
	                              file.begin() + offset + rows * kRowBytes);
	return ReferenceDecode(readable, ReferenceParameters{}, kViewWidth,
	                       kViewRows);
}

TEST(ReadErrorsTest, RowsBeforeABadBlockShowAndTheRestIsGrey)
{
	TemporaryFolder folder;
	std::vector<uint8_t> bytes = PatternBytes(kFileSize, 43);
	std::string backing = folder.Write("backing.raw", bytes);
	FailingMount mount(folder.Path(), backing, kBadStart, kBadEnd);
	ASSERT_FALSE(mount.File().empty()) << mount.Reason();

	// 38 whole rows, then one that reaches into the bad block: within the
	// first read that the stream makes from there.
	const int64_t justBefore = kBadStart - 38 * kRowBytes - 200;
	const int64_t page = 200 * kRowBytes;
	const int64_t kKeyOnly = -1;
	struct Step
	{
		const char* name;
		// Where the offset is put before the key, or kKeyOnly.
		int64_t placed;
		const char* key;
		int64_t offset;
	} steps[] = {
	    {"just before the bad block", justBefore, "2", justBefore},
	    {"a page back", kKeyOnly, "PageDown", justBefore - page},
	    {"two pages back, clear of it", kKeyOnly, "PageDown",
	     justBefore - 2 * page},
	    {"a page back again", kKeyOnly, "PageUp", justBefore - page},
	    {"just before it again", kKeyOnly, "PageUp", justBefore},
	    {"inside the bad block", kKeyOnly, "PageUp", justBefore + page},
	    {"past the bad block", kBadEnd + 100, "2", kBadEnd + 100},
	};

	RunViewer([&](ViewerSession& viewer) {
		viewer.Choose(mount.File());
		viewer.Resize(kViewWidth, kViewRows);
		for (const Step& step : steps) {
			SCOPED_TRACE(step.name);
			if (step.placed != kKeyOnly) {
				viewer.Window()->Lock();
				FileOffset = int32(step.placed);
				viewer.Window()->Unlock();
			}
			viewer.Key(step.key);
			ASSERT_EQ(viewer.State().offset, step.offset);
			EXPECT_EQ(viewer.Colours(), ExpectedFrom(bytes, step.offset));
		}
	});
}

} // namespace
