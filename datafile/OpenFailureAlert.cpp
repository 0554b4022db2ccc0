// The one failure that the user sees: a file that cannot be opened, named
// with the system's error number and text.
#include "OpenFailureAlert.h"

#include <Alert.h>
#include <cstdio>
#include <cstring>

void FormatOpenFailure(char* buffer, size_t size, const char* path, int error)
{
	// The path is an argument, never part of the format, so that a name
	// holding "%s" or "%n" is shown as it stands.
	snprintf(buffer, size, "Unable to open %s, error code $%X/%d (%s).", path,
	         static_cast<unsigned int>(error), error, strerror(error));
}

void ShowOpenFailureAlert(const char* path, int error)
{
	char message[kOpenFailureMessageSize];
	FormatOpenFailure(message, sizeof(message), path, error);
	BAlert* alert = new BAlert("Error Message", message, "OK", nullptr, nullptr,
	                           B_WIDTH_AS_USUAL, B_STOP_ALERT);
	alert->Go();
}
