// Files that no one can open as data: a socket's name opens for no one, with
// ENXIO even for root, which no permission bit can make a file do.
#ifndef SPECIAL_FILES_H
#define SPECIAL_FILES_H

#include <string>

// Binds a Unix socket at the path (shorter than 108 bytes) and returns it.
std::string MakeSocket(const std::string& path);

#endif // SPECIAL_FILES_H
