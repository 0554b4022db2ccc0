// Drives the real viewer on the offscreen host: the application, its window
// and view, the viewing parameters and the file states, as a test sees them.
#ifndef VIEWER_SESSION_H
#define VIEWER_SESSION_H

#include <functional>
#include <string>
#include <vector>

#include <Rect.h>

#include "PlatformTesting.h"
#include "ReferenceDecoder.h"

class BBitmap;
class BMessage;
class BWindow;
class QuilvexApp;
class QuilvexView;

// What the window's thread holds, read under the window's lock: the
// viewing parameters and the file and bitmap they are shown from.
struct ViewerState : ReferenceParameters
{
	bool fileOpen = false;
	const BBitmap* bitmap = nullptr;
	BRect bitmapBounds;
};

class ViewerSession
{
public:
	explicit ViewerSession(BWindow* window);

	BWindow* Window() const { return fWindow; }
	QuilvexView* View() const { return fView; }

	ViewerState State();
	// Sends the file panel's message for the path to the view and waits
	// until the view has handled it; for a file that cannot be opened use
	// SendRef and then wait for the alert.
	void Choose(const std::string& path);
	void SendRef(const std::string& path);
	void Send(BMessage& message);
	void Key(const char* key, uint32 modifiers = 0);
	void Resize(int32 width, int32 height);
	quilvex_testing::Frame Frame();
	int64 Updates();
	// The close box; the window and view are gone afterwards.
	void Close();
	// A key that closes the window or quits the application.
	void CloseWithKey(const char* key, uint32 modifiers);
	bool Closed() const { return fClosed; }

	// The picture that the view must show for the file with the current
	// parameters, decoded independently.
	std::vector<uint32_t> Expected(const std::string& path);
	// The colours of the presented frame, 0x00RRGGBB.
	std::vector<uint32_t> Colours();

private:
	BWindow* fWindow;
	QuilvexView* fView;
	bool fClosed;
};

// Runs the viewer as main does, with the script as the user, and closes the
// data file after the message loop as main does. The window is closed after
// the script unless the script closed it.
void RunViewer(const std::function<void(ViewerSession&)>& script);
// The same with the application given, for a test's own kind of the viewer's
// application.
void RunViewer(QuilvexApp& app,
               const std::function<void(ViewerSession&)>& script);

#endif // VIEWER_SESSION_H
