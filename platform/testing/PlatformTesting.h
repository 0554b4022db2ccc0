// The testing seam: lets a test start the real host headless, deliver input
// as the host would, wait until a window is idle, read the frame that the
// host last presented, and answer alerts and file panels. The program never
// uses it.
#ifndef PLATFORM_TESTING_H
#define PLATFORM_TESTING_H

#include <functional>
#include <string>
#include <vector>

#include <InterfaceDefs.h>
#include <PipelineMarks.h>
#include <Point.h>
#include <SupportDefs.h>

class BApplication;
class BWindow;

namespace quilvex_testing {

// A copy of a presented frame: B_RGB32 words, rows top to bottom.
struct Frame
{
	int32 width = 0;
	int32 height = 0;
	std::vector<uint32> pixels;

	uint32 Pixel(int32 x, int32 y) const { return pixels[y * width + x]; }
	// The pixel without its unshown fourth byte: 0x00RRGGBB.
	uint32 Colour(int32 x, int32 y) const { return Pixel(x, y) & 0xffffff; }
};

struct AlertRecord
{
	std::string title;
	std::string text;
	std::vector<std::string> buttons;
	button_width width = B_WIDTH_AS_USUAL;
	alert_type type = B_EMPTY_ALERT;
};

// Runs app->Run() in the calling thread on a display without a screen
// (unless the environment chose one), and the script in a second thread at
// the same time. Returns once Run has returned and the script has ended; the
// script is expected to make the application quit (for instance by closing
// its window).
void RunApplication(BApplication* app, const std::function<void()>& script);

// The rest is for scripts: each call waits for the host where it must, and
// gives up with a failure after a generous timeout instead of hanging.

// Where failures go: standard error, unless a reporter is set (the tests set
// one that fails the running test). Any thread.
void SetFailureReporter(std::function<void(const std::string& what)> reporter);
// Reports the failure and ends the script.
[[noreturn]] void Fail(const std::string& what);

// Waits until a window with the title is on screen with a presented frame.
BWindow* WaitForWindow(const char* title);
// Waits until the host has delivered all input sent so far, the window's
// queue is empty, no update is pending and the last frame is presented.
void WaitUntilIdle(BWindow* window);
Frame PresentedFrame(BWindow* window);
// True while the window's native window is showing.
bool IsShowing(BWindow* window);

// A key as a person presses it: a single UTF-8 character ("v", "V", ".",
// "é"; a Russian letter comes as the Russian layout gives it, from the key
// that carries a Latin letter on a US keyboard) or one of the key names Home,
// End, Insert, Delete, PageUp, PageDown, Left, Right, Up, Down, Return, Escape,
// Tab, Backspace, F1 to F12, Print, ScrollLock, Pause; modifiers are
// B_SHIFT_KEY, B_CONTROL_KEY and B_COMMAND_KEY (the Alt key). Delivered through
// the host's key map to the window that has the keyboard focus.
void SendKey(BWindow* window, const char* key, uint32 modifiers = 0,
             bool autoRepeat = false);
// A mouse button pressed and released at a point of the window's content.
void SendMouseDown(BWindow* window, BPoint where,
                   uint32 buttons = B_PRIMARY_MOUSE_BUTTON);
// Resizes the native window's content area, as dragging its corner does.
void ResizeWindow(BWindow* window, int32 width, int32 height);
// Moves the native window's content area to the point of the desktop, as
// dragging its title bar does, onto another screen as well.
void MoveWindow(BWindow* window, int32 x, int32 y);
// The native window's close box.
void CloseWindow(BWindow* window);

// Waits until an alert is showing and returns what it shows.
AlertRecord WaitForAlert();
void PressAlertButton(int32 index);
// Alerts on screen now.
int32 ShowingAlerts();
// Waits until a file panel's dialog is showing.
void WaitForFilePanel();
// Types the path into the showing dialog and confirms it; Cancel closes it.
void ChooseInFilePanel(const char* path);
void CancelFilePanel();
// Dialogs of file panels showing now.
int32 ShowingFilePanels();
// Waits until the showing dialog answers with a message of its own, returns
// its text and closes it.
std::string TakeFilePanelMessage();
// Messages of the showing dialog on screen now.
int32 FilePanelMessages();
// Takes the showing dialog to the folder, waits until it has read the folder
// and the entry, and tells whether its list shows the entry.
bool FilePanelLists(const char* folder, const char* name);
// Waits until the showing dialog holds all the entries of its folder (so
// many) and knows their kinds, and gives how many its list shows.
int32 FilePanelShownEntries(const char* folder, int32 entries);
// Tries every way that Qt's dialog has to change the file system on the
// entry of the showing dialog's folder: the delete, rename and new-folder
// actions, the Delete key in the list, and the new-folder button.
void TryChangingFilesInFilePanel(const char* name);

// Whether an update of the window is queued, and how many updates have run.
// These need no running host.
bool IsUpdatePending(BWindow* window);
int64 UpdateCount(BWindow* window);

// The most messages that waited at once in the window's queue, as counted
// at each post, since the last call (or since the application began to run).
int64 TakeMostWaitingMessages(BWindow* window);

// How many times so far the program's only window has not come to a request
// to quit in time, which ends the program; the seam's process goes on. Any
// thread.
int64 WindowsThatDidNotAnswer();

// The listener runs in the thread that marks the stage, under a lock that
// every mark takes, so it must be short; pass an empty function to remove
// it.
void SetPipelineListener(
    std::function<void(const PipelineMark& mark)> listener);
int64 WindowId(BWindow* window);

} // namespace quilvex_testing

#endif // PLATFORM_TESTING_H
