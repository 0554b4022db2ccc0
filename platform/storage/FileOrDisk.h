// Reading a file or a disk as data, read-only. These calls are the layer's
// own: the real kits have none like them, and the program would reach the
// system for them there. They keep the program's folders free of the
// system's headers.
#ifndef _FILE_OR_DISK_H
#define _FILE_OR_DISK_H

#include <cstdio>
#include <string>

#include <SupportDefs.h>

// Opens the entry at path for reading, as a binary stream, when it is a
// regular file or a disk (a block device), following links. Whatever else
// the path names (a named pipe, a socket, a character device, a folder, a
// link that points nowhere) is refused without ever being opened, since
// opening one can wait for a peer or have effects of its own. The entry's
// kind and the open are one: the path is first opened without reading
// (O_PATH), its kind read from that descriptor, and that very node opened
// for reading through it, so a name that changes meanwhile never leads the
// read to another node. The stream never waits on an open or a read that
// the node cannot answer at once (O_NONBLOCK), is not inherited by programs
// that the process starts, and never becomes the controlling terminal.
// B_OK with the stream; otherwise the error number, a null stream, and in
// reason the words for the person: the file panel's sentence for an entry
// that it would not offer (with EISDIR for a folder, ENOENT for a link that
// points nowhere and EPERM for the rest), the system's text otherwise.
status_t open_file_or_disk(const char* path, FILE** stream,
                           std::string* reason);

// The bytes that the stream's file or disk holds now: a regular file's
// size from its status, a disk's from the disk, since a disk's status gives
// none. -1 when the system does not answer, or for a stream of any other
// kind.
int64 file_or_disk_size(FILE* stream);

// Reads up to size bytes from the position on, past the stream's buffer and
// without moving the stream: the bytes that the file gives now, from one
// read at a time of just these bytes, retried when a signal cuts it short.
// The bytes read, fewer than size at the end of the data or at the first
// read that fails.
size_t read_file_or_disk_at(FILE* stream, int64 position, void* buffer,
                            size_t size);

#endif // _FILE_OR_DISK_H
