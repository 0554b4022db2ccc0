// Files that change under the viewer: every redraw reads the file afresh, so
// the picture is grey where the data has gone and exact where it is.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "TemporaryFolder.h"
#include "TestFiles.h"
#include "ViewerSession.h"

namespace {

const size_t kRowBytes = 640 * 2;

// A key that changes nothing but makes the view redraw: the depth that is
// already set.
void Redraw(ViewerSession& viewer)
{
	viewer.Key("2");
}

// In place, as another program writing the file would: the viewer's open
// stream still reads the same file.
void RewriteInPlace(const std::string& path, const std::vector<uint8_t>& now)
{
	FILE* file = fopen(path.c_str(), "r+b");
	ASSERT_NE(file, nullptr);
	ASSERT_EQ(ftruncate(fileno(file), 0), 0);
	if (!now.empty()) {
		ASSERT_EQ(fwrite(now.data(), 1, now.size(), file), now.size());
	}
	fclose(file);
}

TEST(ChangingFilesTest, EveryRedrawShowsTheFileAsItIsNow)
{
	TemporaryFolder folder;
	std::string path = folder.File("changing.raw");
	std::vector<uint8_t> data = PatternBytes(kRowBytes * 300, 21);
	WriteWholeFile(path, data);

	RunViewer([&](ViewerSession& viewer) {
		viewer.Choose(path);
		ASSERT_EQ(viewer.Colours(), viewer.Expected(path));

		struct Change
		{
			const char* name;
			size_t size;
		} changes[] = {
		    {"truncated to half a row", kRowBytes / 2},
		    {"truncated to nothing", 0},
		    {"grown to a few rows", kRowBytes * 7 + 5},
		    {"grown past the view", kRowBytes * 600},
		};
		for (const Change& change : changes) {
			SCOPED_TRACE(change.name);
			RewriteInPlace(path, PatternBytes(change.size, 22));
			Redraw(viewer);
			EXPECT_EQ(viewer.Colours(), viewer.Expected(path));
		}
	});
}

// A file several times larger than the stream's buffer, so that a decode
// leaves part of the file buffered: a later draw at an offset inside what was
// read before must still read the file again.
TEST(ChangingFilesTest, RedrawsReadAgainWhatAnEarlierDrawRead)
{
	const size_t kLargeSize = size_t(4) << 20;
	TemporaryFolder folder;
	std::string path = folder.File("large.raw");
	WriteWholeFile(path, PatternBytes(kLargeSize, 31));

	RunViewer([&](ViewerSession& viewer) {
		viewer.Choose(path);
		ASSERT_EQ(viewer.Colours(), viewer.Expected(path));

		struct Step
		{
			const char* name;
			size_t size;
			const char* key;
		} steps[] = {
		    {"rewritten, one byte on", kLargeSize, "."},
		    {"rewritten, one row on", kLargeSize, "Up"},
		    {"truncated to 100 rows and a byte", kRowBytes * 100 + 1, "."},
		    {"grown again, one row back", kLargeSize, "Down"},
		    {"rewritten, past what was read", kLargeSize, "PageUp"},
		    {"rewritten, back inside what was read", kLargeSize, "PageDown"},
		    {"rewritten, at the same offset", kLargeSize, "2"},
		};
		uint32_t seed = 32;
		for (const Step& step : steps) {
			SCOPED_TRACE(step.name);
			RewriteInPlace(path, PatternBytes(step.size, seed++));
			viewer.Key(step.key);
			EXPECT_EQ(viewer.Colours(), viewer.Expected(path));
		}
	});
}

TEST(ChangingFilesTest, DeletedOrReplacedFileStaysShownAsOpened)
{
	TemporaryFolder folder;
	std::string path = folder.File("shown.raw");
	std::string copy = folder.File("copy.raw");
	WriteWholeFile(path, PatternBytes(kRowBytes * 400, 23));
	std::filesystem::copy_file(path, copy);

	RunViewer([&](ViewerSession& viewer) {
		viewer.Choose(path);
		// The open file lives on until it is closed, whatever happens to
		// its name.
		std::filesystem::remove(path);
		Redraw(viewer);
		EXPECT_EQ(viewer.Colours(), viewer.Expected(copy));

		WriteWholeFile(folder.File("new.raw"), PatternBytes(kRowBytes, 24));
		std::filesystem::rename(folder.File("new.raw"), path);
		viewer.Key("Up");
		EXPECT_EQ(viewer.Colours(), viewer.Expected(copy));
	});
}

} // namespace
