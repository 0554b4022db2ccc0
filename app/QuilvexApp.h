// The application object: builds the window once its message loop runs.
#ifndef QUILVEX_APP_H
#define QUILVEX_APP_H

#include <Application.h>

class QuilvexApp : public BApplication
{
public:
	QuilvexApp();
	~QuilvexApp() override;

	void ReadyToRun() override;
};

#endif // QUILVEX_APP_H
