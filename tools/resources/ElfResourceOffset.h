// Where an ELF file's resource block starts: the end of its ELF data,
// rounded up to 8 as the platform's resource reader rounds it for 64-bit
// files.
#ifndef ELF_RESOURCE_OFFSET_H
#define ELF_RESOURCE_OFFSET_H

#include <cstdint>
#include <span>

#include "ResourceResult.h"

struct ElfLayout
{
	// The end of the furthest header, table, segment or section.
	uint64_t elfEnd = 0;
	// elfEnd rounded up; the block starts exactly here.
	uint64_t resourcesOffset = 0;
};

// Checks that the file is a 64-bit little-endian ELF file, the only kind
// that carries the block, and that every table, segment and section lies
// inside it, and fills in the layout.
ResourceResult FindResourcesOffset(std::span<const uint8_t> file,
                                   ElfLayout* layout);

#endif // ELF_RESOURCE_OFFSET_H
