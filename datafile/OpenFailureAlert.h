// Telling the user that a chosen file cannot be opened.
#ifndef OPEN_FAILURE_ALERT_H
#define OPEN_FAILURE_ALERT_H

#include <cstddef>

const size_t kOpenFailureMessageSize = 1104;

// Writes the message into the buffer, cut to fit it, terminator included:
// the path, the error number, and the reason, which is the system's text
// for the number or the words that say why such an entry is never opened.
void FormatOpenFailure(char* buffer, size_t size, const char* path, int error,
                       const char* reason);
// Shows the message in a stop alert and waits until it is dismissed.
void ShowOpenFailureAlert(const char* path, int error, const char* reason);

#endif // OPEN_FAILURE_ALERT_H
