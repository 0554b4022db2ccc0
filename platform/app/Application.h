// The application: the looper of the main thread, where the display server
// also runs.
#ifndef _APPLICATION_H
#define _APPLICATION_H

#include <AppDefs.h>
#include <Looper.h>
#include <Messenger.h>

class BWindow;

class BApplication : public BLooper
{
public:
	// The signature must be an "application/..." type; another one ends the
	// process with a message on standard error.
	explicit BApplication(const char* signature);
	virtual ~BApplication();

	// Runs the message loop in the calling thread and returns when the
	// application has quit and every window's thread has ended.
	thread_id Run() override;
	void Quit() override;
	bool QuitRequested() override;

	virtual void ReadyToRun();
	void DispatchMessage(BMessage* message, BHandler* handler) override;

	int32 CountWindows() const;

private:
	bool _QuitWindows(bool force);
};

extern BApplication* be_app;
extern BMessenger be_app_messenger;

#endif // _APPLICATION_H
