// The decoder: the data file, from FileOffset on, one data row per bitmap
// row, into the whole display bitmap. The picture is as if every byte had
// been filled with grey before the rows were read; only the bytes that no
// row reaches are filled, so that each byte of the bitmap is written once.
// A bitmap too large for the caches is written past them. The rows stop
// where the file ends now, and a stream that cannot be placed at the offset
// gives no rows at all: a disk refuses a seek past its end and would
// otherwise read on from wherever the last draw stopped. A read that fails
// ends the picture at the first row whose own bytes cannot be read.
#include "QuilvexView.h"

#include <Bitmap.h>
#include <FileOrDisk.h>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "RowConversion.h"
#include "StreamingStores.h"
#include "ViewingParameters.h"

namespace {

const int kGrey = 0x7f;

// The rows or columns that a bounds span holds: the difference truncated
// toward zero, plus one. A bitmap never gets more than its memory holds.
int32 Count(float difference, int32 limit)
{
	double count = std::trunc(difference) + 1;
	// NaN fails the comparison too.
	if (!(count >= 1))
		return 0;
	return count < limit ? static_cast<int32>(count) : limit;
}

// Pixels converted at a time before they are streamed out: little enough to
// stay in the first-level cache beside the data row.
const int32 kStagedPixels = 1024;

// The row's pixels converted into a staging block, then streamed into the
// bitmap; the order of a row's stores matters only to the caches.
void StreamConvertedRow(const uint8* source, int32 count, int32 bytesPerPixel,
                        uint8* destination)
{
	alignas(64) uint32 staged[kStagedPixels];
	for (int32 first = 0; first < count; first += kStagedPixels) {
		int32 pixels = std::min(kStagedPixels, count - first);
		ConvertDataRow(source + size_t(first) * bytesPerPixel, pixels,
		               bytesPerPixel, staged, WriteOrder::kLeftToRight);
		StreamBytes(destination + size_t(first) * 4,
		            reinterpret_cast<const uint8*>(staged), size_t(pixels) * 4);
	}
}

// Places the stream at FileOffset with nothing of an earlier draw buffered.
// The stream's buffer may still hold bytes of an earlier draw, and a seek
// that lands inside them would show them without reading the file again:
// dropping the buffer first makes every draw read the file as it is now.
// Dropping it fails, keeping it, while the stream's position lies past the
// end of a disk that has shrunk; the seek then moves the position back, and
// the buffer can be dropped there.
bool PlaceStreamAtOffset()
{
	bool dropped = fflush(DataFile) == 0;
	if (fseek(DataFile, FileOffset, SEEK_SET) != 0)
		return false;
	return dropped || fflush(DataFile) == 0;
}

// The whole data rows, up to limit, that the file holds from FileOffset on,
// with the stream placed there; none when it cannot be placed there.
int32 DataRowsFromOffset(size_t rowBytes, int32 limit)
{
	if (!PlaceStreamAtOffset())
		return 0;
	int64 end = file_or_disk_size(DataFile);
	if (end < 0)
		return limit;
	if (end <= FileOffset)
		return 0;
	int64 rows = (end - FileOffset) / int64(rowBytes);
	return rows < limit ? int32(rows) : limit;
}

// Reads the data row of this draw into the buffer. The stream reads a whole
// buffer ahead, and a read that fails (a bad block of a failing disk, a file
// system's I/O error) fails every row in it, also those before the bytes
// that cannot be read: from then on each row is read alone, from its own
// position, so that the rows end at the first one that cannot be read.
bool ReadDataRow(uint8* buffer, size_t rowBytes, int32 row, bool* rowByRow)
{
	if (!*rowByRow) {
		if (fread(buffer, rowBytes, 1, DataFile) == 1)
			return true;
		*rowByRow = true;
	}
	int64 position = int64(FileOffset) + int64(row) * int64(rowBytes);
	return read_file_or_disk_at(DataFile, position, buffer, rowBytes) ==
	       rowBytes;
}

void FillGrey(uint8* bytes, size_t length, bool streaming)
{
	if (streaming)
		StreamFill(bytes, kGrey, length);
	else
		memset(bytes, kGrey, length);
}

} // namespace

void QuilvexView::FillBitmapWithData(BBitmap* bitmap)
{
	uint8* bits = static_cast<uint8*>(bitmap->Bits());
	int32 length = bitmap->BitsLength();
	int32 bytesPerRow = bitmap->BytesPerRow();
	if (bits == nullptr || length <= 0)
		return;
	bool streaming = StreamsBitmapOf(size_t(length));
	if (DataFile == nullptr || bytesPerRow <= 0) {
		FillGrey(bits, size_t(length), streaming);
		if (streaming)
			FinishStreaming();
		return;
	}

	BRect bounds = bitmap->Bounds();
	int32 rows = Count(bounds.Height(), length / bytesPerRow);
	int32 columns = Count(bounds.Width(), bytesPerRow / 4);
	int32 shownPixels = std::min(columns, BitmapWidthGuess);
	int32 shownBytes = shownPixels * 4;
	size_t rowBytes = size_t(BitmapWidthGuess) * size_t(BytesPerPixel);
	// On a cache line of its own, so that each read copies into it and the
	// conversion loads from it in whole lines.
	alignas(64) uint8 rowBuffer[kRowBufferSize];

	int32 dataRows = DataRowsFromOffset(rowBytes, rows);

	// A row of a bitmap that goes through the caches is converted straight
	// into it; bottom-up, from the right, after its grey tail, so that the
	// bitmap is written in one falling sweep of memory, which the caches
	// follow better than rising rows taken in falling order. A row of a
	// streamed bitmap is converted into a staging block and streamed from
	// there, left to right either way: its stores go past the caches, and the
	// direction of the rows costs them nothing.
	WriteOrder order =
	    FlipUpsideDown ? WriteOrder::kRightToLeft : WriteOrder::kLeftToRight;
	// Offsets rather than pointers: the bottom cursor ends one row above the
	// top of the memory once a flipped decode has filled every row.
	int32 top = 0;
	int32 bottom = length - bytesPerRow;
	bool rowByRow = false;
	for (int32 row = 0; row < dataRows; row++) {
		if (!ReadDataRow(rowBuffer, rowBytes, row, &rowByRow))
			break;
		uint8* destination;
		if (FlipUpsideDown) {
			destination = bits + bottom;
			bottom -= bytesPerRow;
		} else {
			destination = bits + top;
			top += bytesPerRow;
		}
		FillGrey(destination + shownBytes, size_t(bytesPerRow - shownBytes),
		         streaming);
		if (streaming) {
			StreamConvertedRow(rowBuffer, shownPixels, BytesPerPixel,
			                   destination);
		} else {
			// Every row starts on a pixel, so the pixel words are aligned.
			ConvertDataRow(rowBuffer, shownPixels, BytesPerPixel,
			               reinterpret_cast<uint32*>(destination), order);
		}
	}

	// The rows that no data reached lie together: above the filled ones when
	// flipped, below them otherwise.
	if (FlipUpsideDown)
		FillGrey(bits, size_t(bottom + bytesPerRow), streaming);
	else
		FillGrey(bits + top, size_t(length - top), streaming);
	if (streaming)
		FinishStreaming();
}
