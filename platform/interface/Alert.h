// A modal alert with a text and up to three buttons.
#ifndef _ALERT_H
#define _ALERT_H

#include <InterfaceDefs.h>
#include <string>
#include <vector>

class BAlert
{
public:
	BAlert(const char* title, const char* text, const char* button0,
	       const char* button1 = nullptr, const char* button2 = nullptr,
	       button_width width = B_WIDTH_AS_USUAL,
	       alert_type type = B_INFO_ALERT);
	virtual ~BAlert();

	BAlert(const BAlert&) = delete;
	BAlert& operator=(const BAlert&) = delete;

	// Shows the alert, blocks the calling thread until a button is pressed,
	// deletes the alert and returns the button's index.
	int32 Go();

private:
	std::string fTitle;
	std::string fText;
	std::vector<std::string> fButtons;
	button_width fButtonWidth;
	alert_type fType;
};

#endif // _ALERT_H
