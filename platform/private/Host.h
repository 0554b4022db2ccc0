// The display server as the kits see it: what the host implements, and the
// one call that the kits offer it. No call from another thread waits for
// the host's thread, so that a window's thread can never block the host.
#ifndef QUILVEX_PLATFORM_HOST_H
#define QUILVEX_PLATFORM_HOST_H

#include <chrono>
#include <cstddef>
#include <memory>

#include <GraphicsDefs.h>
#include <Rect.h>
#include <SupportDefs.h>

class BMessage;

namespace quilvex_platform {

struct AlertRequest;
struct FilePanelCore;
struct FrameBuffer;
class FrameMemory;
struct WindowCore;

// The application's constructor: from now on, memory that runs out where
// nobody catches it ends the program with one line, in whichever thread it
// ran out, even before the host has started.
void PrepareProcess();

// The application's thread, from BApplication::Run(). StartHost() ends the
// process with one line on standard error when there is no display.
void StartHost();
// Runs the host's loop until QuitHost().
void RunHost();
void QuitHost();
// Closes the file panels' dialogs and destroys what is left of the host.
void StopHost();
bool IsHostRunning();
// The host's thread is the application's, while Run() runs.
bool IsHostThread();

// Has the host dispatch the application's waiting messages in its loop.
void WakeApplication();

// How long a window's thread may take to come to a request to quit: far
// longer than any one message of the viewer's takes, and short enough that
// the program still ends within a second.
constexpr std::chrono::milliseconds kQuitAnswerTime{500};
// A window's thread has not come to a request to quit in time: it waits for
// something that may never come, such as a read from a file system that no
// longer answers. The program ends now with status 0, as a desktop ends a
// program that no longer answers; the viewer writes nothing that could be
// lost. Returns only where the layer runs inside a process that is not the
// program's to end (the testing seam's), which then carries on.
void EndForWindowThatDoesNotAnswer();

// Any thread. The native window is created hidden.
void HostCreateWindow(std::shared_ptr<WindowCore> core, BRect frame);
void HostShowWindow(int64 id);
void HostHideWindow(int64 id);
void HostDestroyWindow(int64 id);
// The window's newest frame waits in its exchange.
void HostFramePresented(int64 id);

// Writes the screen dump, for the window that took Print Screen.
void HostWriteScreenDump(int64 id);

void HostShowAlert(std::shared_ptr<AlertRequest> request);

void HostShowFilePanel(std::shared_ptr<FilePanelCore> panel);
void HostHideFilePanel(std::shared_ptr<FilePanelCore> panel);
void HostDestroyFilePanel(std::shared_ptr<FilePanelCore> panel);

// Any thread: zeroed memory of the length for a window's frame, or for a
// bitmap that a window may show as its frame, made so that the display can
// read it where it is; null when it cannot be had.
std::unique_ptr<FrameMemory> HostMakeFrameMemory(size_t length);
// The window's thread: draws the text, scale times its size at 1x, with its
// baseline's left end at (x, y), clipped to the rectangle of pixels
// (inclusive edges), and returns the text's advance in the frame's pixels.
float HostDrawText(FrameBuffer& frame, BRect clip, BPoint origin, float scale,
                   rgb_color color, const char* text);

// Offered by the kits: dispatches the application's next waiting message
// and tells whether more are waiting.
bool DispatchNextApplicationMessage();

// Offered by the kits, in any thread, for a window whose thread may no longer
// answer: whether a key's B_KEY_DOWN message asks, by the window's
// shortcuts, to close the window or to quit the application; and whether
// the window's queue holds such a key, or a B_QUIT_REQUESTED, that the
// window has not taken yet.
bool KeyAsksToQuit(const BMessage& keyDown);
bool HoldsRequestToQuit(const WindowCore& core);

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_HOST_H
