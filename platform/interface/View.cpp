// A view: its place in its window, its colours, focus and invalidation, and
// the default hooks, which hand on what the view does not handle.
#include <View.h>

#include <Message.h>
#include <Window.h>

#include <string>

#include "ProgrammingError.h"
#include "ViewState.h"
#include "WindowState.h"

using quilvex_platform::WindowState;

BView::BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
    : BHandler(name), fViewState(new quilvex_platform::ViewState)
{
	fViewState->frame = frame;
	fViewState->resizingMode = resizingMode;
	fViewState->flags = flags;
}

BView::~BView()
{
	if (fViewState->window != nullptr) {
		quilvex_platform::ProgrammingError(
		    "a view was deleted while it belongs to a window, which deletes "
		    "its views itself");
	}
	delete fViewState;
}

void BView::AttachedToWindow() {}

void BView::Draw(BRect) {}

void BView::MouseDown(BPoint) {}

void BView::KeyDown(const char* bytes, int32 numBytes)
{
	// A key that the view does not take goes on along the handler chain as
	// a B_KEY_DOWN message, as every message that a handler does not take:
	// its bytes as a string, and each byte on its own, since a string ends
	// at a zero byte.
	BHandler* next = NextHandler();
	if (next == nullptr)
		return;
	BMessage key(B_KEY_DOWN);
	key.AddString("bytes", std::string(bytes, numBytes).c_str());
	for (int32 i = 0; i < numBytes; i++)
		key.AddInt32("byte", static_cast<uint8>(bytes[i]));
	next->MessageReceived(&key);
}

void BView::FrameResized(float, float) {}

void BView::MakeFocus(bool focus)
{
	BWindow* window = fViewState->window;
	if (window == nullptr)
		return;
	WindowState::RequireLock(window, "BView::MakeFocus()");
	WindowState* windowState = WindowState::Of(window);
	if (focus)
		windowState->focus = this;
	else if (windowState->focus == this)
		windowState->focus = nullptr;
}

bool BView::IsFocus() const
{
	BWindow* window = fViewState->window;
	return window != nullptr && window->CurrentFocus() == this;
}

BWindow* BView::Window() const
{
	return fViewState->window;
}

BRect BView::Bounds() const
{
	BRect frame = fViewState->frame;
	return BRect(0, 0, frame.Width(), frame.Height());
}

BRect BView::Frame() const
{
	return fViewState->frame;
}

void BView::SetViewColor(rgb_color color)
{
	WindowState::RequireLock(*fViewState, "BView::SetViewColor()");
	fViewState->viewColor = color;
}

rgb_color BView::ViewColor() const
{
	return fViewState->viewColor;
}

void BView::SetHighColor(rgb_color color)
{
	WindowState::RequireLock(*fViewState, "BView::SetHighColor()");
	fViewState->highColor = color;
}

rgb_color BView::HighColor() const
{
	return fViewState->highColor;
}

void BView::SetLowColor(rgb_color color)
{
	WindowState::RequireLock(*fViewState, "BView::SetLowColor()");
	fViewState->lowColor = color;
}

rgb_color BView::LowColor() const
{
	return fViewState->lowColor;
}

void BView::Invalidate()
{
	BWindow* window = fViewState->window;
	if (window == nullptr)
		return;
	WindowState::RequireLock(window, "BView::Invalidate()");
	WindowState::Of(window)->RequestUpdate();
}
