// A window: hidden and locked by its creator until the first Show(), which
// starts its thread; its native window lives in the host.
#include <Window.h>

#include <Application.h>
#include <Message.h>
#include <View.h>

#include <algorithm>

#include "Host.h"
#include "InputDelivery.h"
#include "LooperRegistry.h"
#include "LooperState.h"
#include "ProgrammingError.h"
#include "ViewState.h"
#include "WindowRegistry.h"
#include "WindowShortcuts.h"
#include "WindowState.h"

using quilvex_platform::ProgrammingError;
using quilvex_platform::WindowShortcut;
using quilvex_platform::WindowState;

BWindow::BWindow(BRect frame, const char* title, window_type type, uint32 flags,
                 uint32 workspace)
    : BLooper(title), fWindowState(new WindowState(this, frame, title))
{
	// The layer has titled windows on the current workspace and no flags.
	if (type != B_TITLED_WINDOW || flags != 0 ||
	    workspace != B_CURRENT_WORKSPACE) {
		ProgrammingError("BWindow supports titled windows without flags on "
		                 "the current workspace only");
	}
	quilvex_platform::WindowCore& core = *fWindowState->core;
	core.id = quilvex_platform::FindLooperToken(this);
	core.messenger = BMessenger(nullptr, this);
	core.looper = quilvex_platform::FindLooperCore(this);
	quilvex_platform::RegisterWindow(this, fWindowState->core);
}

BWindow::~BWindow()
{
	// The program's destructor has run by now; the views go next, so that
	// each view's destructor runs after the window's, as on the platform.
	// The thread is handed over before the window leaves the application's
	// list, so that the application joins it either way.
	if (fLooperState->thread.joinable())
		quilvex_platform::RetireThread(std::move(fLooperState->thread));
	WindowState* state = fWindowState;
	while (!state->children.empty()) {
		BView* view = state->children.front();
		state->children.erase(state->children.begin());
		RemoveHandler(view);
		WindowState::ViewStateOf(view)->window = nullptr;
		delete view;
	}
	state->focus = nullptr;
	if (state->shownOnce)
		quilvex_platform::HostDestroyWindow(state->core->id);
	quilvex_platform::UnregisterWindow(this);
	delete state;
	fWindowState = nullptr;
}

void BWindow::Show()
{
	WindowState::RequireLock(this, "BWindow::Show()");
	WindowState* state = fWindowState;
	if (state->shownOnce) {
		if (state->hidden) {
			state->hidden = false;
			quilvex_platform::HostShowWindow(state->core->id);
		}
		return;
	}
	if (!quilvex_platform::IsHostRunning()) {
		ProgrammingError("BWindow::Show() needs BApplication::Run() running, "
		                 "since the display server runs in it");
	}
	state->shownOnce = true;
	state->hidden = false;
	quilvex_platform::HostCreateWindow(state->core, state->contentArea);
	quilvex_platform::HostShowWindow(state->core->id);
	state->RequestUpdate();
	// The first Show starts the window's thread and unlocks the window.
	Run();
}

void BWindow::Hide()
{
	WindowState::RequireLock(this, "BWindow::Hide()");
	WindowState* state = fWindowState;
	if (state->hidden)
		return;
	state->hidden = true;
	if (state->shownOnce)
		quilvex_platform::HostHideWindow(state->core->id);
}

void BWindow::Quit()
{
	WindowState::RequireLock(this, "BWindow::Quit()");
	// The window hides before it goes. From another thread, the window's
	// own thread does that when it gets to the quit.
	if (!fLooperState->running ||
	    fLooperState->loopThread == std::this_thread::get_id()) {
		Hide();
	}
	BLooper::Quit();
}

bool BWindow::QuitRequested()
{
	return true;
}

void BWindow::DispatchMessage(BMessage* message, BHandler* handler)
{
	// The window's shortcuts come before the focus view, and run none of
	// the program's hooks.
	if (handler == this && message->what == B_KEY_DOWN &&
	    _TakeShortcut(*message)) {
		return;
	}
	// A hook may write a bitmap that the window's last frame lent to the
	// display: the window takes it back and awaits the display's readers
	// first, and hands it back after unless the hook drew a newer frame
	// or asked for one.
	WindowState* state = fWindowState;
	state->ReclaimLentBitmap();
	_DispatchToHooks(message, handler);
	state->PresentReclaimedBitmap();
}

bool BWindow::_TakeShortcut(const BMessage& message)
{
	switch (quilvex_platform::ShortcutOf(message)) {
	case WindowShortcut::kNone:
		return false;
	case WindowShortcut::kCloseWindow:
		// As the close box asks.
		PostMessage(B_QUIT_REQUESTED);
		return true;
	case WindowShortcut::kQuitApplication:
		be_app_messenger.SendMessage(B_QUIT_REQUESTED);
		return true;
	case WindowShortcut::kScreenDump:
		quilvex_platform::HostWriteScreenDump(fWindowState->core->id);
		return true;
	case WindowShortcut::kNothing:
		return true;
	}
	return true;
}

void BWindow::_DispatchToHooks(BMessage* message, BHandler* handler)
{
	if (handler == this) {
		WindowState* state = fWindowState;
		switch (message->what) {
		case B_KEY_DOWN:
			quilvex_platform::DeliverKeyDown(state->focus, *state->core,
			                                 *message);
			return;
		case B_MOUSE_DOWN:
			quilvex_platform::DeliverMouseDown(state->children, *message);
			return;
		case B_WINDOW_RESIZED:
			state->Resize(*message);
			return;
		case B_WINDOW_UPDATE:
			state->update.Run();
			return;
		}
	}
	BLooper::DispatchMessage(message, handler);
}

void BWindow::FrameResized(float, float) {}

BRect BWindow::Bounds() const
{
	BRect area = fWindowState->contentArea;
	return BRect(0, 0, area.Width(), area.Height());
}

BRect BWindow::Frame() const
{
	return fWindowState->contentArea;
}

void BWindow::AddChild(BView* view, BView* before)
{
	WindowState::RequireLock(this, "BWindow::AddChild()");
	quilvex_platform::ViewState* viewState = WindowState::ViewStateOf(view);
	if (viewState->window != nullptr)
		ProgrammingError("BWindow::AddChild() of a view that has a window");
	std::vector<BView*>& children = fWindowState->children;
	children.insert(std::find(children.begin(), children.end(), before), view);
	viewState->window = this;
	AddHandler(view);
	view->SetNextHandler(this);
	view->AttachedToWindow();
	if (fWindowState->shownOnce)
		fWindowState->RequestUpdate();
}

int32 BWindow::CountChildren() const
{
	return static_cast<int32>(fWindowState->children.size());
}

BView* BWindow::ChildAt(int32 index) const
{
	if (index < 0 || index >= CountChildren())
		return nullptr;
	return fWindowState->children[index];
}

BView* BWindow::CurrentFocus() const
{
	return fWindowState->focus;
}
