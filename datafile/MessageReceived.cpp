// Receiving the file chosen in the file panel: the old file is closed, the
// new one opened, and either the view is prepared for it or the user is told
// why it cannot be opened.
#include "QuilvexView.h"

#include <Bitmap.h>
#include <Entry.h>
#include <Message.h>
#include <Path.h>
#include <cerrno>
#include <cstdio>
#include <string>

#include "DataFileStream.h"
#include "OpenFailureAlert.h"
#include "QuilvexWindow.h"
#include "ViewingParameters.h"

namespace {

const int32 kWidthGuessOfNewFile = 640;

} // namespace

void QuilvexView::MessageReceived(BMessage* message)
{
	if (message->what != B_REFS_RECEIVED) {
		BView::MessageReceived(message);
		return;
	}

	// A choice that does not resolve to a path is dropped without a word.
	entry_ref ref;
	if (message->FindRef("refs", &ref) != B_OK)
		return;
	BEntry entry(&ref, true);
	if (entry.InitCheck() != B_OK)
		return;
	BPath path;
	if (entry.GetPath(&path) != B_OK)
		return;

	CloseDataFileStream();
	std::string reason;
	DataFile = OpenDataFileStream(path.Path(), &reason);
	if (DataFile == nullptr) {
		int error = errno;
		ShowOpenFailureAlert(path.Path(), error, reason.c_str());
		Invalidate();
		return;
	}

	QuilvexWindow* window = static_cast<QuilvexWindow*>(Window());
	if (window->DisplayBitmap == nullptr) {
		window->DisplayBitmap = new BBitmap(Bounds(), B_RGB32, false, false);
	}
	FileOffset = 0;
	BitmapWidthGuess = kWidthGuessOfNewFile;
	Invalidate();
}
