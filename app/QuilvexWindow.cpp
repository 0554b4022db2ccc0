// The one window: closing it ends the program.
#include "QuilvexWindow.h"

#include <Application.h>
#include <Bitmap.h>

#include "Quilvex.h"

// Owns the display bitmap: it starts null, which makes the view draw the help screen, and is freed
// with the window.
QuilvexWindow::QuilvexWindow()
    : BWindow(kWindowFrame, kWindowTitle, B_TITLED_WINDOW, 0,
              B_CURRENT_WORKSPACE),
      DisplayBitmap(nullptr)
{
}

QuilvexWindow::~QuilvexWindow()
{
	delete DisplayBitmap;
	DisplayBitmap = nullptr;
}

bool QuilvexWindow::QuitRequested()
{
	// Returning true closes just this window; the posted message ends the application's loop, so
	// that Run returns in main.
	be_app->PostMessage(B_QUIT_REQUESTED);
	return true;
}
