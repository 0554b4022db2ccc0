// Opening the data file for reading, and closing it.
#ifndef DATA_FILE_STREAM_H
#define DATA_FILE_STREAM_H

#include <cstdio>
#include <string>

// A read-only binary stream of a file or a disk, with a buffer large enough
// that decoding a whole view costs few system calls; or null with errno set
// and, when reason is given, the words that tell the person why. Only one
// such stream may be open at a time: they share the buffer.
FILE* OpenDataFileStream(const char* path, std::string* reason = nullptr);

// Closes the data file, if one is open, and leaves DataFile null.
void CloseDataFileStream();

#endif // DATA_FILE_STREAM_H
