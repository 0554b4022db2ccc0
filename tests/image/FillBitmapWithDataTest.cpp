// The decoder on real files: where each data row lands, what stays grey,
// and that nothing of an earlier decode or of the stream's position shows.
#include <gtest/gtest.h>

#include <Bitmap.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "DataFileStream.h"
#include "QuilvexView.h"
#include "ReferenceDecoder.h"
#include "TemporaryFolder.h"
#include "TestFiles.h"
#include "ViewingParameters.h"
#include "ViewingState.h"

namespace {

const uint8 kGrey = 0x7f;

// Copies the pixels out, so that a picture kept from one decode can be compared with a later
// decode into the same bitmap.
std::vector<uint8> BitmapBytes(const BBitmap& bitmap)
{
	const uint8* bits = static_cast<const uint8*>(bitmap.Bits());
	return std::vector<uint8>(bits, bits + bitmap.BitsLength());
}

// A test calls Open, then Set, then FillBitmapWithData, and checks the bitmap with ShowsTheFile.
// The stream and the viewing parameters are globals, so they are shared by every test in the
// process.
class DecoderTest : public testing::Test
{
protected:
	DecoderTest() : fView(BRect(0, 0, 9, 9)) {}

	// Runs even after a fatal assertion, so no test inherits another's stream or parameters. The
	// body comes before the members are destroyed, so the stream is closed before fFolder deletes
	// its file.
	~DecoderTest() override
	{
		CloseDataFileStream();
		ResetViewingParameters();
	}

	// Writes the file and opens it as the viewer does.
	void Open(const std::vector<uint8>& contents)
	{
		std::string path = fFolder.File("data");
		WriteWholeFile(path, contents);
		// ShowsTheFile decodes this copy, so checking never reads or moves the stream under test.
		fContents = contents;
		DataFile = OpenDataFileStream(path.c_str());
		// A fatal assertion only leaves this helper, not the test, which is why callers wrap Open
		// in ASSERT_NO_FATAL_FAILURE.
		ASSERT_NE(DataFile, nullptr);
	}

	void Set(int32 widthGuess, int32 bytesPerPixel, bool flip, int32 offset)
	{
		BitmapWidthGuess = widthGuess;
		BytesPerPixel = bytesPerPixel;
		FlipUpsideDown = flip;
		FileOffset = offset;
	}

	// Every byte of the bitmap against the reference decoder: the colours,
	// and the unshown fourth byte, which is 0x7f wherever no data landed, as
	// if the whole bitmap had been filled with grey first.
	testing::AssertionResult ShowsTheFile(const BBitmap& bitmap)
	{
		// Bounds are inclusive, so a width of 15 means 16 columns.
		int32 columns = bitmap.Bounds().IntegerWidth() + 1;
		int32 rows = bitmap.Bounds().IntegerHeight() + 1;
		std::vector<uint32> expected = ReferenceDecode(
		    fContents, CurrentViewingParameters(), columns, rows);

		// Only whole data rows count. With 8 pixels of one byte and a file of 20 bytes, 20 / 8
		// gives 2 filled rows. An offset past the end would make the remainder negative, so it is
		// raised to 0.
		int64 rowBytes = int64(BitmapWidthGuess) * BytesPerPixel;
		int64 after = std::max<int64>(0, int64(fContents.size()) - FileOffset);
		int32 filledRows = int32(std::min<int64>(rows, after / rowBytes));

		std::vector<uint8> bytes = BitmapBytes(bitmap);
		for (int32 y = 0; y < rows; y++) {
			// Flipped data fills from the bottom up: with 2 filled rows out of 5, rows 3 and 4
			// hold data and rows 0 to 2 stay grey.
			bool filled =
			    FlipUpsideDown ? y >= rows - filledRows : y < filledRows;
			for (int32 x = 0; x < columns; x++) {
				const uint8* pixel = &bytes[size_t(y) * columns * 4 + x * 4];
				// The bytes lie in the order blue, green, red, so this builds the 0xRRGGBB form
				// that ReferenceDecode returns.
				uint32 colour = pixel[0] | pixel[1] << 8 | pixel[2] << 16;
				bool covered = filled && x < BitmapWidthGuess;
				if (colour != expected[size_t(y) * columns + x]) {
					return testing::AssertionFailure()
					       << "pixel (" << x << ", " << y << ") is " << std::hex
					       << colour << " instead of "
					       << expected[size_t(y) * columns + x];
				}
				// The colour check leaves the fourth byte out, so grey written with an opaque
				// fourth byte would pass without this.
				if (!covered && pixel[3] != kGrey) {
					return testing::AssertionFailure()
					       << "the fourth byte of grey pixel (" << x << ", "
					       << y << ") is " << int(pixel[3]);
				}
				// At four bytes per pixel the fourth byte may be anything, so it is checked only
				// for the smaller depths.
				if (covered && BytesPerPixel != 4 && pixel[3] != 0xff) {
					return testing::AssertionFailure()
					       << "the fourth byte of pixel (" << x << ", " << y
					       << ") is " << int(pixel[3]);
				}
			}
		}
		return testing::AssertionSuccess();
	}

	QuilvexView fView;
	TemporaryFolder fFolder;
	std::vector<uint8> fContents;
};

// The size of the bitmap, the parameters, and where the file ends, counted
// in data rows so that every depth meets the same layout.
struct Layout
{
	const char* name;
	int32 columns;
	int32 rows;
	int32 widthGuess;
	bool flip;
	// Fractions are scaled by the row's bytes and cut to whole bytes. At 8 pixels of 4 bytes, 0.55
	// rows is 17.6, so offset 17, one byte into the fifth pixel.
	double offsetRows;
	double fileRows;
};

// The two large bitmaps take 2101 * 2000 * 4 = 16,808,000 bytes, just over the 16,777,216 from
// which StreamsBitmapOf says yes. Shrinking them slightly would lose the streamed case.
const Layout kLayouts[] = {
    {"FillsEveryRowFlipped", 16, 6, 16, true, 0, 6},
    {"FillsEveryRowTopDown", 16, 6, 16, false, 0, 6},
    {"MoreDataThanRows", 16, 6, 16, true, 0, 11},
    {"TwoDataRowsInFiveFlipped", 7, 5, 7, true, 0, 2},
    {"TwoDataRowsInFiveTopDown", 7, 5, 7, false, 0, 2},
    {"WideGuessIsCutAtTheRightEdgeFlipped", 4, 5, 10, true, 0, 5},
    {"WideGuessIsCutAtTheRightEdgeTopDown", 4, 5, 10, false, 0, 5},
    {"NarrowGuessLeavesColumnsGreyFlipped", 8, 5, 3, true, 0, 5},
    {"NarrowGuessLeavesColumnsGreyTopDown", 8, 5, 3, false, 0, 5},
    {"EmptyFile", 8, 4, 8, true, 0, 0},
    {"LessThanOneRow", 8, 4, 8, false, 0, 0.9},
    {"PartialLastRowFlipped", 8, 4, 8, true, 0, 2.5},
    {"PartialLastRowTopDown", 8, 4, 8, false, 0, 2.5},
    {"OffsetAtTheEnd", 8, 4, 8, true, 3, 3},
    {"OffsetPastTheEnd", 8, 4, 8, false, 5, 3},
    {"OffsetInsideAPixel", 8, 4, 8, false, 0.55, 4},
    {"OffsetLeavesTwoRows", 8, 4, 8, true, 1.5, 4},
    {"OnePixel", 1, 1, 1, true, 0, 1},
    {"OnePixelOfAWideRow", 1, 1, 640, false, 0, 3},
    {"OneColumn", 1, 40, 1, false, 0, 30},
    {"WidestGuessCut", 7, 3, 6000, false, 0, 4},
    {"WidestGuessWhole", 6000, 3, 6000, true, 0, 2.5},
    // Bitmaps of more than 16 MiB, which are written past the caches; rows
    // of 2101 pixels start off every alignment of the stores' blocks.
    {"LargeBitmapFlippedWithGreyColumns", 2101, 2000, 1500, true, 0.5, 1800},
    {"LargeBitmapTopDownEveryColumn", 2101, 2000, 2101, false, 0, 2100},
};

// Adds the table's parameter to the fixture while the TEST_F tests keep using DecoderTest without
// one.
class DecoderLayout
    : public DecoderTest,
      public testing::WithParamInterface<std::tuple<Layout, int32>>
{
};

TEST_P(DecoderLayout, ShowsTheWholeRowsOfTheFile)
{
	const auto& [layout, bytesPerPixel] = GetParam();
	int64 rowBytes = int64(layout.widthGuess) * bytesPerPixel;
	ASSERT_NO_FATAL_FAILURE(Open(
	    PatternBytes(size_t(layout.fileRows * double(rowBytes)), rowBytes)));
	Set(layout.widthGuess, bytesPerPixel, layout.flip,
	    int32(layout.offsetRows * double(rowBytes)));
	BBitmap bitmap(BRect(0, 0, layout.columns - 1, layout.rows - 1), B_RGB32);
	ASSERT_TRUE(bitmap.IsValid());

	fView.FillBitmapWithData(&bitmap);

	EXPECT_TRUE(ShowsTheFile(bitmap));
}

INSTANTIATE_TEST_SUITE_P(
    Table, DecoderLayout,
    testing::Combine(testing::ValuesIn(kLayouts), testing::Values(1, 2, 3, 4)),
    [](const testing::TestParamInfo<std::tuple<Layout, int32>>& info) {
	    // GoogleTest accepts only letters, digits and underscores here and needs unique names, so
	    // layout names must keep to both rules.
	    return std::string(std::get<0>(info.param).name) + "_" +
	           std::to_string(std::get<1>(info.param)) + "BytesPerPixel";
    });

// The same two data rows of grey levels 0x10 and 0x20, spelt out, in a
// bitmap of three by five pixels.
TEST_F(DecoderTest, PutsTheFirstDataRowAtTheBottomOnlyWhenFlipped)
{
	ASSERT_NO_FATAL_FAILURE(Open({0x10, 0x10, 0x10, 0x20, 0x20, 0x20}));
	BBitmap bitmap(BRect(0, 0, 2, 4), B_RGB32);
	const struct
	{
		bool flip;
		uint8 rows[5];
	} kCases[] = {
	    {true, {kGrey, kGrey, kGrey, 0x20, 0x10}},
	    {false, {0x10, 0x20, kGrey, kGrey, kGrey}},
	};
	// The bitmap is not cleared between cases, so the top-down decode must also turn rows 3 and 4,
	// filled by the flipped one, back to grey.
	for (const auto& directionCase : kCases) {
		SCOPED_TRACE(directionCase.flip);
		Set(3, 1, directionCase.flip, 0);
		fView.FillBitmapWithData(&bitmap);
		std::vector<uint8> bytes = BitmapBytes(bitmap);
		for (int32 y = 0; y < 5; y++) {
			uint8 level = directionCase.rows[y];
			// kGrey doubles as the mark for a row without data, which works because neither data
			// level equals it.
			uint8 fourth = level == kGrey ? kGrey : 0xff;
			for (int32 x = 0; x < 3; x++) {
				const uint8* pixel = &bytes[y * 12 + x * 4];
				EXPECT_EQ(pixel[0], level) << x << ", " << y;
				EXPECT_EQ(pixel[1], level) << x << ", " << y;
				EXPECT_EQ(pixel[2], level) << x << ", " << y;
				EXPECT_EQ(pixel[3], fourth) << x << ", " << y;
			}
		}
	}
}

TEST_F(DecoderTest, LeavesNothingOfAnEarlierDecode)
{
	const int32 columns = 16;
	const int32 rows = 8;
	// Ten data rows for eight bitmap rows, so the first decode leaves no pixel grey.
	ASSERT_NO_FATAL_FAILURE(Open(PatternBytes(columns * 3 * 10)));
	for (bool flip : {true, false}) {
		SCOPED_TRACE(flip);
		BBitmap bitmap(BRect(0, 0, columns - 1, rows - 1), B_RGB32);
		Set(columns, 3, flip, 0);
		fView.FillBitmapWithData(&bitmap);
		ASSERT_TRUE(ShowsTheFile(bitmap));

		// One data row is left after the offset, at a narrower guess.
		Set(columns - 5, 3, flip, (columns * 3 * 10) - (columns - 5) * 3);
		// The offset is 480 - 33 = 447, which leaves the 33 bytes of one 11-pixel row. The other
		// seven rows and columns 11 to 15 must turn grey again.
		fView.FillBitmapWithData(&bitmap);
		EXPECT_TRUE(ShowsTheFile(bitmap));
	}
}

TEST_F(DecoderTest, DoesNotDependOnWhereTheStreamWas)
{
	const int32 columns = 12;
	const int32 rows = 6;
	ASSERT_NO_FATAL_FAILURE(Open(PatternBytes(columns * 2 * 20)));
	// The offset is 73, three rows and one byte, so the decoder has to seek to a place that is
	// neither the file's start nor a pixel's edge.
	Set(columns, 2, true, columns * 2 * 3 + 1);
	BBitmap bitmap(BRect(0, 0, columns - 1, rows - 1), B_RGB32);
	fView.FillBitmapWithData(&bitmap);
	ASSERT_TRUE(ShowsTheFile(bitmap));
	std::vector<uint8> first = BitmapBytes(bitmap);

	const struct
	{
		const char* name;
		long offset;
		int whence;
	} kMoves[] = {
	    {"rewound", 0, SEEK_SET},
	    {"at the end", 0, SEEK_END},
	    {"one row on", columns * 2, SEEK_CUR},
	    {"inside a pixel", 5, SEEK_SET},
	};
	for (const auto& move : kMoves) {
		SCOPED_TRACE(move.name);
		// SEEK_CUR counts from where the previous decode left the stream; the other moves are
		// absolute.
		ASSERT_EQ(fseek(DataFile, move.offset, move.whence), 0);
		fView.FillBitmapWithData(&bitmap);
		EXPECT_EQ(BitmapBytes(bitmap), first);
	}
}

// Reading on after the last bitmap row would move the stream past the rows
// shown.
TEST_F(DecoderTest, ReadsOneDataRowPerBitmapRow)
{
	const int32 columns = 10;
	const int32 rows = 4;
	ASSERT_NO_FATAL_FAILURE(Open(PatternBytes(30 * 4 * 10)));
	Set(30, 4, false, 7);
	BBitmap bitmap(BRect(0, 0, columns - 1, rows - 1), B_RGB32);

	fView.FillBitmapWithData(&bitmap);

	EXPECT_TRUE(ShowsTheFile(bitmap));
	// Four rows of 120 bytes after offset 7 end at 487. Each row advances by all 30 pixels, though
	// only 10 fit the bitmap.
	EXPECT_EQ(ftell(DataFile), 7 + rows * 30 * 4);
}

TEST_F(DecoderTest, ShowsGreyWithoutADataFile)
{
	ASSERT_NO_FATAL_FAILURE(Open(PatternBytes(64 * 4 * 64)));
	Set(64, 4, true, 0);
	BBitmap bitmap(BRect(0, 0, 63, 63), B_RGB32);
	// The file's 16,384 bytes cover all 64 by 64 pixels, so any grey found later must come from
	// the second decode.
	fView.FillBitmapWithData(&bitmap);
	// The destructor closes again, so CloseDataFileStream must bear a call with no stream open.
	CloseDataFileStream();

	fView.FillBitmapWithData(&bitmap);

	std::vector<uint8> bytes = BitmapBytes(bitmap);
	EXPECT_EQ(bytes, std::vector<uint8>(bytes.size(), kGrey));
}

TEST_F(DecoderTest, LeavesABitmapWithoutMemoryAlone)
{
	ASSERT_NO_FATAL_FAILURE(Open(PatternBytes(640 * 2 * 8)));
	Set(640, 2, true, 0);
	// The first rectangle has no pixels and the second is too large to allocate.
	for (BRect bounds : {BRect(0, 0, -1, -1), BRect(0, 0, 1e9, 1e9)}) {
		BBitmap bitmap(bounds, B_RGB32);
		ASSERT_FALSE(bitmap.IsValid());
		// Nothing is compared afterwards: the test passes when the call returns without touching
		// missing memory.
		fView.FillBitmapWithData(&bitmap);
	}
}

} // namespace
