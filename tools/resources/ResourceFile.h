// The resource block of an executable on disk: reading it back, and writing
// it as the last thing in the file.
#ifndef RESOURCE_FILE_H
#define RESOURCE_FILE_H

#include <cstdint>
#include <string>
#include <vector>

#include "ElfResourceOffset.h"
#include "Resource.h"
#include "ResourceResult.h"

struct ResourceFile
{
	ElfLayout layout;
	uint64_t fileSize = 0;
	// The block's own bytes, from layout.resourcesOffset on.
	std::vector<uint8_t> block;
	std::vector<Resource> resources;
};

// Finds the block at the offset that the file's ELF headers give and reads
// it; kNoResources when the file ends before that offset.
ResourceResult ReadResourceFile(const std::string& path, ResourceFile* file);

// Pads the executable with zeros from its ELF end to the
// block's offset, writes the executable's type block there and ends the
// file right after it. A block that the file already carries is replaced,
// so that writing twice gives the same file; any other bytes after the ELF
// data are refused rather than overwritten.
ResourceResult WriteExecutableTypeBlock(const std::string& path);

#endif // RESOURCE_FILE_H
