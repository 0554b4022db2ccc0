// The viewer driven through the testing seam.
#include "ViewerSession.h"

#include <Bitmap.h>
#include <Entry.h>
#include <Message.h>
#include <Messenger.h>
#include <Window.h>
#include <cstdio>

#include "DataFileStream.h"
#include "QuilvexApp.h"
#include "QuilvexView.h"
#include "QuilvexWindow.h"
#include "TestFiles.h"
#include "ViewingParameters.h"
#include "ViewingState.h"

// Acts as the user of a running viewer, turning calls into messages, keys and resizes for the
// window, then reading back the parameters, bitmap and picture. SendRef and Send only deliver,
// while Choose, Key and Resize also wait until the window is idle, so that a following State or
// Frame sees their effect. RunViewer supplies the window, runs the script and closes what the
// script left open. The constructor relies on the viewer's view being the window's first child.
ViewerSession::ViewerSession(BWindow* window)
    : fWindow(window), fView(nullptr), fClosed(false)
{
	fWindow->Lock();
	fView = static_cast<QuilvexView*>(fWindow->ChildAt(0));
	fWindow->Unlock();
}

ViewerState ViewerSession::State()
{
	ViewerState state;
	fWindow->Lock();
	const BBitmap* bitmap = static_cast<QuilvexWindow*>(fWindow)->DisplayBitmap;
	state.fileOpen = DataFile != nullptr;
	state.bitmap = bitmap;
	if (bitmap != nullptr)
		state.bitmapBounds = bitmap->Bounds();
	// Assigning through the base reference replaces only the parameters and keeps the file and
	// bitmap fields set above.
	static_cast<ReferenceParameters&>(state) = CurrentViewingParameters();
	fWindow->Unlock();
	return state;
}

void ViewerSession::SendRef(const std::string& path)
{
	entry_ref ref;
	if (get_ref_for_path(path.c_str(), &ref) != B_OK)
		quilvex_testing::Fail("SendRef: no entry_ref for " + path);
	BMessage message(B_REFS_RECEIVED);
	message.AddRef("refs", &ref);
	Send(message);
}

void ViewerSession::Send(BMessage& message)
{
	// Without a reply to wait for, SendMessage returns before the view has acted on the message.
	BMessenger messenger(fView, nullptr, nullptr);
	if (messenger.SendMessage(&message) != B_OK)
		quilvex_testing::Fail("Send: the view takes no message");
}

void ViewerSession::Choose(const std::string& path)
{
	SendRef(path);
	quilvex_testing::WaitUntilIdle(fWindow);
}

void ViewerSession::Key(const char* key, uint32 modifiers)
{
	quilvex_testing::SendKey(fWindow, key, modifiers);
	quilvex_testing::WaitUntilIdle(fWindow);
}

void ViewerSession::Resize(int32 width, int32 height)
{
	quilvex_testing::ResizeWindow(fWindow, width, height);
	quilvex_testing::WaitUntilIdle(fWindow);
}

quilvex_testing::Frame ViewerSession::Frame()
{
	return quilvex_testing::PresentedFrame(fWindow);
}

int64 ViewerSession::Updates()
{
	return quilvex_testing::UpdateCount(fWindow);
}

void ViewerSession::Close()
{
	quilvex_testing::CloseWindow(fWindow);
	fClosed = true;
}

void ViewerSession::CloseWithKey(const char* key, uint32 modifiers)
{
	// No wait for idle follows, unlike in Key, because the window may be gone by then.
	quilvex_testing::SendKey(fWindow, key, modifiers);
	fClosed = true;
}

std::vector<uint32_t> ViewerSession::Expected(const std::string& path)
{
	// Keeps only the parameter part of the state; the picture's size comes from the presented
	// frame.
	ReferenceParameters parameters = State();
	quilvex_testing::Frame frame = Frame();
	return ReferenceDecode(ReadWholeFile(path), parameters, frame.width,
	                       frame.height);
}

std::vector<uint32_t> ViewerSession::Colours()
{
	quilvex_testing::Frame frame = Frame();
	std::vector<uint32_t> colours(frame.pixels.size());
	// Drops the top byte, so 0xFF102030 becomes 0x102030.
	for (size_t i = 0; i < colours.size(); i++)
		colours[i] = frame.pixels[i] & 0xffffff;
	return colours;
}

void RunViewer(const std::function<void(ViewerSession&)>& script)
{
	QuilvexApp app;
	RunViewer(app, script);
}

void RunViewer(QuilvexApp& app,
               const std::function<void(ViewerSession&)>& script)
{
	quilvex_testing::RunApplication(&app, [&] {
		BWindow* window = quilvex_testing::WaitForWindow("Quilvex");
		ViewerSession session(window);
		script(session);
		if (!session.Closed())
			session.Close();
	});
	// The data file and the parameters are held outside the session, so they are cleared here for
	// the next run in the same process.
	CloseDataFileStream();
	ResetViewingParameters();
}
