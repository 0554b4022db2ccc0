// Where an ELF file's resource block starts: the end of its ELF data,
// rounded up the way the platform's resource reader rounds it.
#ifndef ELF_RESOURCE_OFFSET_H
#define ELF_RESOURCE_OFFSET_H

#include <cstdint>
#include <span>

#include "ResourceResult.h"

struct ElfLayout
{
	bool is64Bit = false;
	// The byte order of the ELF fields, and of every field of the block.
	bool littleEndian = true;
	// The end of the furthest header, table, segment or section.
	uint64_t elfEnd = 0;
	// elfEnd rounded up; the block starts exactly here.
	uint64_t resourcesOffset = 0;
};

// Checks the ELF header and that every table, segment and section lies
// inside the file, and fills in the layout.
ResourceResult FindResourcesOffset(std::span<const uint8_t> file,
                                   ElfLayout* layout);

#endif // ELF_RESOURCE_OFFSET_H
