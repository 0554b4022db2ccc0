// Where the data file's bytes end, asked of the system on every draw: a
// file or a disk may have grown or shrunk since the last one.
#ifndef DATA_FILE_END_H
#define DATA_FILE_END_H

#include <cstdio>

#include <SupportDefs.h>

// The bytes that the file holds now: a regular file's size from its status,
// a disk's from the system. -1 when only reading can tell (a pipe), or when
// the system does not answer; the reads then decide.
int64 DataFileEnd(FILE* file);

#endif // DATA_FILE_END_H
