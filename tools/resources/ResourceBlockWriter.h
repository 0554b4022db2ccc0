// Builds the resource block that names a file an executable.
#ifndef RESOURCE_BLOCK_WRITER_H
#define RESOURCE_BLOCK_WRITER_H

#include <cstdint>
#include <vector>

// The block with one resource: type 'MIMS', id 1, name "BEOS:TYPE", and the
// platform's type for executables with its NUL. Its fields are
// little-endian, the byte order of the only executables it goes into.
std::vector<uint8_t> BuildExecutableTypeBlock();

#endif // RESOURCE_BLOCK_WRITER_H
