// Fuzzes the decoder with any file contents, viewing parameters within
// their bounds and bitmaps from one pixel up: every byte of the bitmap must
// be what the reference decoder shows, and no byte around it may change.
#include <fuzzer/FuzzedDataProvider.h>

#include <Bitmap.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "DataFileStream.h"
#include "QuilvexView.h"
#include "ReferenceDecoder.h"
#include "ViewingParameters.h"
#include "ViewingState.h"

namespace {

const int32 kMaximumColumns = 256;
const int32 kMaximumRows = 64;
const uint8 kGrey = 0x7f;
// What the bitmap held before the decode: the decoder must replace it all.
const uint8 kStale = 0xa5;

void Fail(const char* what, size_t index)
{
	fprintf(stderr, "%s at byte %zu of the bitmap\n", what, index);
	abort();
}

// The data file: one per process, rewritten for every input and opened as
// the viewer opens it.
const std::string& DataPath()
{
	static const std::string path = [] {
		const char* folder = getenv("TMPDIR");
		std::string name = std::string(folder != nullptr ? folder : "/tmp") +
		                   "/quilvex-fuzz-XXXXXX";
		int fd = mkstemp(name.data());
		if (fd < 0) {
			perror(name.c_str());
			abort();
		}
		close(fd);
		atexit([] { unlink(DataPath().c_str()); });
		return name;
	}();
	return path;
}

void WriteDataFile(const std::vector<uint8_t>& contents)
{
	int fd = open(DataPath().c_str(), O_WRONLY | O_TRUNC);
	if (fd < 0 || write(fd, contents.data(), contents.size()) !=
	                  ssize_t(contents.size())) {
		perror(DataPath().c_str());
		abort();
	}
	close(fd);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static QuilvexView view(BRect(0, 0, 9, 9));

	FuzzedDataProvider input(data, size);
	int32 columns = input.ConsumeIntegralInRange<int32>(1, kMaximumColumns);
	int32 rows = input.ConsumeIntegralInRange<int32>(1, kMaximumRows);
	BitmapWidthGuess =
	    input.ConsumeBool()
	        ? input.ConsumeIntegralInRange<int32>(1, 2 * kMaximumColumns)
	        : input.ConsumeIntegralInRange<int32>(1, kMaximumWidthGuess);
	BytesPerPixel = input.ConsumeIntegralInRange<int32>(1, 4);
	FlipUpsideDown = input.ConsumeBool();
	bool withFile = input.ConsumeIntegralInRange<int>(0, 15) != 0;
	bool offsetInside = input.ConsumeBool();
	int32 offset = input.ConsumeIntegralInRange<int32>(0, INT32_MAX);
	std::vector<uint8_t> contents = input.ConsumeRemainingBytes<uint8_t>();
	// Mostly an offset that leaves some of the file to show.
	FileOffset = offsetInside ? offset % int32(contents.size() + 16) : offset;

	DataFile = nullptr;
	if (withFile) {
		WriteDataFile(contents);
		DataFile = OpenDataFileStream(DataPath().c_str());
		if (DataFile == nullptr) {
			perror(DataPath().c_str());
			abort();
		}
	}

	BBitmap bitmap(BRect(0, 0, columns - 1, rows - 1), B_RGB32);
	if (!bitmap.IsValid())
		abort();
	uint8* bits = static_cast<uint8*>(bitmap.Bits());
	size_t length = size_t(bitmap.BitsLength());
	memset(bits, kStale, length);
	// The page of the first pixel is readable from its start; what lies
	// before the pixels on it must stay as it was. The page after the last
	// pixel cannot be written at all.
	uint8* page = reinterpret_cast<uint8*>(reinterpret_cast<uintptr_t>(bits) &
	                                       ~uintptr_t(getpagesize() - 1));
	std::vector<uint8> before(page, bits);

	view.FillBitmapWithData(&bitmap);

	if (!std::equal(before.begin(), before.end(), page))
		Fail("a byte changed before the first pixel", 0);

	std::vector<uint32_t> expected =
	    DataFile != nullptr
	        ? ReferenceDecode(contents, CurrentViewingParameters(), columns,
	                          rows)
	        : std::vector<uint32_t>(size_t(columns) * rows, 0x7f7f7f);
	// Only whole data rows are shown, and of them no more pixels than the
	// guess holds; the fourth byte of a shown pixel is 0xff (anything at 4
	// bytes per pixel), and every other byte is grey.
	int64 rowBytes = int64(BitmapWidthGuess) * BytesPerPixel;
	int64 after = std::max<int64>(0, int64(contents.size()) - FileOffset);
	int32 filledRows = DataFile != nullptr
	                       ? int32(std::min<int64>(rows, after / rowBytes))
	                       : 0;
	for (int32 y = 0; y < rows; y++) {
		bool filled = FlipUpsideDown ? y >= rows - filledRows : y < filledRows;
		for (int32 x = 0; x < columns; x++) {
			size_t pixel = size_t(y) * columns + x;
			const uint8* bytes = bits + pixel * 4;
			uint32_t colour = bytes[0] | bytes[1] << 8 | bytes[2] << 16;
			if (colour != expected[pixel])
				Fail("wrong colour", pixel * 4);
			bool shown = filled && x < BitmapWidthGuess;
			if (!shown && bytes[3] != kGrey)
				Fail("a grey pixel's fourth byte is not grey", pixel * 4 + 3);
			if (shown && BytesPerPixel != 4 && bytes[3] != 0xff)
				Fail("a shown pixel's fourth byte is not 0xff", pixel * 4 + 3);
		}
	}

	CloseDataFileStream();
	return 0;
}
