// Drives the whole viewer on the offscreen host with any sequence of what a
// person and the file panel can do: keys, chosen files that open, fail or
// do not resolve, resizes, clicks and the panel shown and cancelled. After
// every step the viewing parameters must be in their ranges and the file
// state must be the one that the steps so far lead to.
#include <Bitmap.h>
#include <Entry.h>
#include <Message.h>
#include <Messenger.h>
#include <Window.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "PlatformTesting.h"
#include "QuilvexApp.h"
#include "QuilvexView.h"
#include "QuilvexWindow.h"
#include "SpecialFiles.h"
#include "ViewingParameters.h"
#include "ViewingState.h"

// Runs as its own program: main makes the fixture files, starts the application and, once its
// window is found, hands RunInput to libFuzzer's driver. RunInput reads an input as pairs of
// bytes, an action and its argument, plays each pair on the window and works out the file state
// that should follow. Check then compares that prediction with the viewer's own globals and
// display bitmap. The window, the view and the choices are shared through statics that must be set
// before the driver starts.
extern "C" int LLVMFuzzerRunDriver(int* argc, char*** argv,
                                   int (*callback)(const uint8_t* data,
                                                   size_t size));

namespace {

// kBitmapWithoutFile follows a failed open while a file was shown: the view closes the old stream
// before it tries the new path, and keeps the bitmap.
enum class FileState { kNoFile, kFileOpen, kBitmapWithoutFile };

// A dropped choice returns before the old stream is closed, so whatever was open stays open.
enum class Outcome { kOpens, kFails, kDropped };

struct Choice
{
	std::string path;
	Outcome outcome;
};

// The keys after Delete are not commands and must leave the file state alone; "\xc3\xa9" is one
// character of two bytes, which takes KeyDown's numBytes branch. Insert is left out because its
// panel has to be cancelled, which action 5 does.
const char* const kKeys[] = {
    "Home",   "End",    "PageUp", "PageDown", "Left", "Right",    "Up",
    "Down",   ".",      "1",      "2",        "3",    "4",        "v",
    "Delete", "V",      "0",      "5",        "a",    "\xc3\xa9", "F1",
    "Escape", "Return", "Tab",    "Backspace"};
const size_t kKeyCount = sizeof(kKeys) / sizeof(kKeys[0]);

BWindow* sWindow = nullptr;
BView* sView = nullptr;
std::vector<Choice> sChoices;

void Fail(const char* what)
{
	fprintf(stderr, "state machine: %s\n", what);
	abort();
}

void Write(const std::string& path, size_t size)
{
	FILE* file = fopen(path.c_str(), "wb");
	// fputc keeps the low eight bits of the shifted product, so the contents vary but are the same
	// on every run: the first bytes are 0, 187 and 119.
	for (size_t i = 0; i < size; i++)
		fputc(static_cast<int>((i * 2654435761u) >> 13), file);
	fclose(file);
}

std::string MakeFiles()
{
	const char* temporary = getenv("TMPDIR");
	std::string pattern =
	    std::string(temporary != nullptr ? temporary : "/tmp") +
	    "/quilvex-fuzz-XXXXXX";
	std::string folder = mkdtemp(pattern.data());
	Write(folder + "/empty", 0);
	Write(folder + "/short", 1000);
	Write(folder + "/image", 300000);
	std::filesystem::create_symlink(folder + "/image", folder + "/link");
	std::filesystem::create_symlink(folder + "/gone", folder + "/broken");
	std::filesystem::create_directory(folder + "/directory");
	std::string socketPath = MakeSocket(folder + "/socket");

	// An input picks a choice by its index, so reordering or inserting entries changes what saved
	// inputs do.
	sChoices = {
	    {folder + "/empty", Outcome::kOpens},
	    {folder + "/short", Outcome::kOpens},
	    {folder + "/image", Outcome::kOpens},
	    {folder + "/link", Outcome::kOpens},
	    {"/dev/zero", Outcome::kFails},
	    {folder + "/broken", Outcome::kDropped},
	    {folder + "/directory", Outcome::kFails},
	    {socketPath, Outcome::kFails},
	};
	return folder;
}

void Choose(const Choice& choice)
{
	entry_ref ref;
	if (get_ref_for_path(choice.path.c_str(), &ref) != B_OK)
		Fail("a fixture file has no ref");
	BMessage message(B_REFS_RECEIVED);
	message.AddRef("refs", &ref);
	BMessenger(sView, nullptr, nullptr).SendMessage(&message);
	// The alert holds up the view's message handling until it is dismissed, so the button must be
	// pressed before waiting for the window to become idle.
	if (choice.outcome == Outcome::kFails) {
		quilvex_testing::WaitForAlert();
		quilvex_testing::PressAlertButton(0);
	}
	quilvex_testing::WaitUntilIdle(sWindow);
}

void Check(FileState expected)
{
	// Everything is read under the window's lock, the bitmap's bounds included, since a Delete
	// handled by the window frees the bitmap.
	sWindow->Lock();
	const BBitmap* bitmap = static_cast<QuilvexWindow*>(sWindow)->DisplayBitmap;
	BRect bounds = sView->Bounds();
	bool ranges = BitmapWidthGuess >= 1 && BitmapWidthGuess <= 6000 &&
	              BytesPerPixel >= 1 && BytesPerPixel <= 4 && FileOffset >= 0;
	FileState actual =
	    DataFile != nullptr
	        ? (bitmap != nullptr ? FileState::kFileOpen : FileState::kNoFile)
	        : (bitmap != nullptr ? FileState::kBitmapWithoutFile
	                             : FileState::kNoFile);
	// The mapping above has no state for a file without a bitmap and calls it kNoFile; this flag
	// reports it under its own message, before the states are compared.
	bool openWithoutBitmap = DataFile != nullptr && bitmap == nullptr;
	bool bitmapOfViewSize = bitmap == nullptr || bitmap->Bounds() == bounds;
	sWindow->Unlock();

	if (!ranges)
		Fail("a viewing parameter left its range");
	if (openWithoutBitmap)
		Fail("a file is open without a display bitmap");
	if (actual != expected)
		Fail("the file state is not the one the steps lead to");
	if (!bitmapOfViewSize)
		Fail("the display bitmap is not as large as the view");
}

// Every input starts from the state of a fresh start.
void Reset()
{
	// Delete drops both file and bitmap, which makes kNoFile the right starting state in RunInput;
	// it leaves the viewing parameters alone, so they are reset separately.
	quilvex_testing::SendKey(sWindow, "Delete");
	quilvex_testing::ResizeWindow(sWindow, 641, 371);
	quilvex_testing::WaitUntilIdle(sWindow);
	sWindow->Lock();
	ResetViewingParameters();
	sWindow->Unlock();
}

int RunInput(const uint8_t* data, size_t size)
{
	Reset();
	FileState state = FileState::kNoFile;
	// A bounded number of steps keeps every input quick.
	for (size_t at = 0; at + 1 < size && at < 64; at += 2) {
		// At most 32 pairs are played, and an odd last byte is ignored.
		uint8_t argument = data[at + 1];
		switch (data[at] % 6) {
		case 0:
		case 1: {
			const char* key = kKeys[argument % kKeyCount];
			quilvex_testing::SendKey(sWindow, key);
			quilvex_testing::WaitUntilIdle(sWindow);
			if (std::string(key) == "Delete")
				state = FileState::kNoFile;
			break;
		}
		case 2: {
			const Choice& choice = sChoices[argument % sChoices.size()];
			Choose(choice);
			// A failure changes the state only when a file was open: with no bitmap there is still
			// none, and a bitmap already without a file stays so.
			if (choice.outcome == Outcome::kOpens)
				state = FileState::kFileOpen;
			else if (choice.outcome == Outcome::kFails &&
			         state == FileState::kFileOpen) {
				state = FileState::kBitmapWithoutFile;
			}
			break;
		}
		case 3:
			// Argument 100 asks for 301 by 201, argument 0 for 1 by 1.
			quilvex_testing::ResizeWindow(sWindow, 1 + argument * 3,
			                              1 + (argument * 7) % 500);
			quilvex_testing::WaitUntilIdle(sWindow);
			break;
		case 4:
			quilvex_testing::SendMouseDown(
			    sWindow, BPoint(argument % 200, argument % 100));
			quilvex_testing::WaitUntilIdle(sWindow);
			break;
		case 5:
			quilvex_testing::SendKey(sWindow, "Insert");
			quilvex_testing::WaitForFilePanel();
			quilvex_testing::CancelFilePanel();
			quilvex_testing::WaitUntilIdle(sWindow);
			break;
		}
		Check(state);
	}
	return 0;
}

} // namespace

int main(int argc, char** argv)
{
	std::string folder = MakeFiles();
	QuilvexApp app;
	int status = 0;
	quilvex_testing::RunApplication(&app, [&] {
		sWindow = quilvex_testing::WaitForWindow("Quilvex");
		sWindow->Lock();
		sView = sWindow->ChildAt(0);
		sWindow->Unlock();
		status = LLVMFuzzerRunDriver(&argc, &argv, RunInput);
		quilvex_testing::CloseWindow(sWindow);
	});
	// The fixtures must outlast the application, which may have one open until the end.
	std::filesystem::remove_all(folder);
	return status;
}
