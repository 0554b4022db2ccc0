// The one failure that the user sees: a file that cannot be opened, named
// with the error number and the reason.
#include "OpenFailureAlert.h"

#include <Alert.h>
#include <cstdio>

void FormatOpenFailure(char* buffer, size_t size, const char* path, int error,
                       const char* reason)
{
	// The path is an argument, never part of the format, so that a name
	// holding "%s" or "%n" is shown as it stands.
	snprintf(buffer, size, "Unable to open %s, error code $%X/%d (%s).", path,
	         static_cast<unsigned int>(error), error, reason);
}

void ShowOpenFailureAlert(const char* path, int error, const char* reason)
{
	char message[kOpenFailureMessageSize];
	FormatOpenFailure(message, sizeof(message), path, error, reason);
	BAlert* alert = new BAlert("Error Message", message, "OK", nullptr, nullptr,
	                           B_WIDTH_AS_USUAL, B_STOP_ALERT);
	alert->Go();
}
