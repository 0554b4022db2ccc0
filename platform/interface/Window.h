// A window: a looper with its own thread, a frame buffer that its views draw
// into, and one native window of the display server.
#ifndef _WINDOW_H
#define _WINDOW_H

#include <InterfaceDefs.h>
#include <Looper.h>
#include <Rect.h>

class BView;

namespace quilvex_platform {
struct WindowState;
}

class BWindow : public BLooper
{
public:
	// Created hidden and locked by the calling thread.
	BWindow(BRect frame, const char* title, window_type type, uint32 flags,
	        uint32 workspace = B_CURRENT_WORKSPACE);
	virtual ~BWindow();

	// The first Show starts the window's thread and unlocks the window.
	virtual void Show();
	virtual void Hide();

	void Quit() override;
	bool QuitRequested() override;
	void DispatchMessage(BMessage* message, BHandler* handler) override;
	virtual void FrameResized(float newWidth, float newHeight);

	// The content area in the window's own coordinates, (0, 0) at its
	// top-left corner.
	BRect Bounds() const;
	// The content area in screen coordinates.
	BRect Frame() const;

	void AddChild(BView* view, BView* before = nullptr);
	int32 CountChildren() const;
	BView* ChildAt(int32 index) const;
	BView* CurrentFocus() const;

private:
	friend class BView;
	friend struct quilvex_platform::WindowState;

	// True when the key is one of the window's shortcuts, taken here.
	bool _TakeShortcut(const BMessage& message);
	// The message goes to the program's hooks.
	void _DispatchToHooks(BMessage* message, BHandler* handler);

	quilvex_platform::WindowState* fWindowState;
};

#endif // _WINDOW_H
