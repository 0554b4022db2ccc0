// Opening the data file for reading, and closing it.
#ifndef DATA_FILE_STREAM_H
#define DATA_FILE_STREAM_H

#include <cstdio>

// A read-only binary stream with a buffer large enough that decoding a whole
// view costs few system calls, or null with errno set. Only one such stream
// may be open at a time: they share the buffer.
FILE* OpenDataFileStream(const char* path);

// Closes the data file, if one is open, and leaves DataFile null.
void CloseDataFileStream();

#endif // DATA_FILE_STREAM_H
