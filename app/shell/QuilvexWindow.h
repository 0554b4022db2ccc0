// The one window. It owns the display bitmap that its view shows.
#ifndef QUILVEX_WINDOW_H
#define QUILVEX_WINDOW_H

#include <Window.h>

class BBitmap;

class QuilvexWindow : public BWindow
{
public:
	QuilvexWindow();
	~QuilvexWindow() override;

	bool QuitRequested() override;

	// As large as the view; null while the help screen is shown.
	BBitmap* DisplayBitmap;
};

#endif // QUILVEX_WINDOW_H
