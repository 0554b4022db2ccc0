// Reads a resource block back: checks its layout, its index and its info
// table, and returns the resources that it holds.
#ifndef RESOURCE_BLOCK_READER_H
#define RESOURCE_BLOCK_READER_H

#include <cstdint>
#include <span>
#include <vector>

#include "Resource.h"
#include "ResourceResult.h"

struct ResourceBlock
{
	// In the order of the info table.
	std::vector<Resource> resources;
	// The block's bytes, up to the end of its info table.
	uint64_t size = 0;
};

// The bytes run from the block's first byte to the end of the file. Bytes
// after the info table are not read.
ResourceResult ParseResourceBlock(std::span<const uint8_t> bytes,
                                  ResourceBlock* block);

#endif // RESOURCE_BLOCK_READER_H
