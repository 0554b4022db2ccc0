// The application object: builds the window and its view once the message
// loop runs.
#include "QuilvexApp.h"

#include "Quilvex.h"
#include "QuilvexView.h"
#include "QuilvexWindow.h"

QuilvexApp::QuilvexApp() : BApplication(kApplicationSignature) {}

QuilvexApp::~QuilvexApp() {}

void QuilvexApp::ReadyToRun()
{
	QuilvexWindow* window = new QuilvexWindow();
	QuilvexView* view = new QuilvexView(window->Bounds());
	window->AddChild(view, nullptr);
	window->Show();

	// The window's thread runs from Show on, so the focus is given under
	// the window's lock.
	window->Lock();
	view->MakeFocus(true);
	window->Unlock();
}
