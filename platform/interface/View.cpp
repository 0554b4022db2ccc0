// A view: its place in its window, its colours, focus and invalidation, and
// the default hooks, which hand on what the view does not handle.
#include <View.h>

#include <Message.h>
#include <Window.h>

#include "ProgrammingError.h"
#include "TestingHooks.h"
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
	// The platform's default key handling has nothing to do for the keys
	// that reach it here.
	quilvex_platform::ObserveDefaultKeyDown(this, std::string(bytes, numBytes));
}

void BView::FrameResized(float, float) {}

void BView::MessageReceived(BMessage* message)
{
	quilvex_platform::ObserveDefaultMessage(this, *message);
	BHandler::MessageReceived(message);
}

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
