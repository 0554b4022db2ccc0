// The key table: sixteen one-byte keys that change the viewing parameters or
// start a file action. Every other key goes on to the platform.
#include "QuilvexView.h"

#include "DataFileCommands.h"
#include "OffsetSteps.h"
#include "QuilvexWindow.h"
#include "ViewingParameters.h"

namespace {

const int32 kRowsPerPage = 200;

int32 PixelStep()
{
	return BytesPerPixel;
}

int32 RowStep()
{
	return BitmapWidthGuess * BytesPerPixel;
}

int32 PageStep()
{
	return kRowsPerPage * RowStep();
}

} // namespace

void QuilvexView::KeyDown(const char* bytes, int32 numBytes)
{
	// A character of two or more bytes is never a command.
	if (numBytes != 1) {
		BView::KeyDown(bytes, numBytes);
		return;
	}

	switch (static_cast<int8>(bytes[0])) {
	case B_HOME:
		BitmapWidthGuess = BitmapWidthGuess - 1;
		if (BitmapWidthGuess < kMinimumWidthGuess)
			BitmapWidthGuess = kMinimumWidthGuess;
		break;
	case B_END:
		BitmapWidthGuess = BitmapWidthGuess + 1;
		if (BitmapWidthGuess > kMaximumWidthGuess)
			BitmapWidthGuess = kMaximumWidthGuess;
		break;
	case B_INSERT:
		// The panel's choice arrives as a message; there is nothing to
		// redraw yet.
		ShowOpenPanel(this);
		return;
	case B_PAGE_UP:
		FileOffset = RaisedOffset(FileOffset, PageStep());
		break;
	case B_PAGE_DOWN:
		FileOffset = LoweredOffset(FileOffset, PageStep());
		break;
	case B_LEFT_ARROW:
		FileOffset = RaisedOffset(FileOffset, PixelStep());
		break;
	case B_RIGHT_ARROW:
		FileOffset = LoweredOffset(FileOffset, PixelStep());
		break;
	case B_UP_ARROW:
		FileOffset = RaisedOffset(FileOffset, RowStep());
		break;
	case B_DOWN_ARROW:
		FileOffset = LoweredOffset(FileOffset, RowStep());
		break;
	case '.':
		FileOffset = RaisedOffset(FileOffset, 1);
		break;
	case '1':
	case '2':
	case '3':
	case '4':
		BytesPerPixel = bytes[0] - '0';
		break;
	case 'v':
		FlipUpsideDown = !FlipUpsideDown;
		break;
	case B_DELETE:
		CloseDataFile(static_cast<QuilvexWindow*>(Window()));
		break;
	default:
		BView::KeyDown(bytes, numBytes);
		return;
	}
	Invalidate();
}
