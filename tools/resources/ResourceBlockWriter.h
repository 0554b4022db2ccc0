// Builds the resource block that carries a list of resources.
#ifndef RESOURCE_BLOCK_WRITER_H
#define RESOURCE_BLOCK_WRITER_H

#include <cstdint>
#include <vector>

#include "Resource.h"
#include "ResourceResult.h"

// Lays the resources out in the given order, in the byte order of the file
// that will hold the block; each run of resources of one type becomes one
// run of the info table.
ResourceResult BuildResourceBlock(const std::vector<Resource>& resources,
                                  bool littleEndian,
                                  std::vector<uint8_t>* block);

#endif // RESOURCE_BLOCK_WRITER_H
