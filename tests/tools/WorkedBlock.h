// The one-resource block that the viewer's executable carries, written out
// byte by byte from the format's worked table, and a way to compare blocks
// that names the first byte that differs.
#ifndef WORKED_BLOCK_H
#define WORKED_BLOCK_H

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Resource.h"

// Type 'MIMS', id 1, name "BEOS:TYPE", the platform's type for executables
// with its NUL.
Resource ExecutableTypeResource();

// All 2039 bytes of the little-endian block that holds that one resource.
std::vector<uint8_t> WorkedBlock();

// Empty when the two are equal; otherwise the first difference in words.
std::string DifferenceBetween(std::span<const uint8_t> actual,
                              std::span<const uint8_t> expected);

#endif // WORKED_BLOCK_H
