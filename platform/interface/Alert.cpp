// An alert: the host shows it as a modal message box, and Go() waits in the
// calling thread for the answer.
#include <Alert.h>

#include <memory>

#include "AlertRequest.h"
#include "Host.h"
#include "ProgrammingError.h"

BAlert::BAlert(const char* title, const char* text, const char* button0,
               const char* button1, const char* button2, button_width width,
               alert_type type)
    : fTitle(title != nullptr ? title : ""), fText(text != nullptr ? text : ""),
      fButtonWidth(width), fType(type)
{
	for (const char* label : {button0, button1, button2}) {
		if (label == nullptr)
			break;
		fButtons.push_back(label);
	}
}

BAlert::~BAlert() {}

int32 BAlert::Go()
{
	if (!quilvex_platform::IsHostRunning()) {
		quilvex_platform::ProgrammingError(
		    "BAlert::Go() needs BApplication::Run() running");
	}
	if (fButtons.empty())
		quilvex_platform::ProgrammingError("BAlert::Go() needs a button");
	if (quilvex_platform::IsHostThread()) {
		quilvex_platform::ProgrammingError("BAlert::Go() in the application's "
		                                   "thread would block the display "
		                                   "server that shows the alert");
	}
	auto request = std::make_shared<quilvex_platform::AlertRequest>();
	request->title = fTitle;
	request->text = fText;
	request->buttons = fButtons;
	request->width = fButtonWidth;
	request->type = fType;
	quilvex_platform::HostShowAlert(request);
	// The calling window's thread waits here, still locked; its native
	// window keeps showing the last frame meanwhile.
	int32 pressed = request->WaitForAnswer();
	delete this;
	return pressed;
}
