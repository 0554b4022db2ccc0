// One resource of an executable's resource block: its type code, id, name
// and bytes.
#ifndef RESOURCE_H
#define RESOURCE_H

#include <cstdint>
#include <string>
#include <vector>

struct Resource
{
	// Four characters, the first in the high byte: 'MIMS' is 0x4D494D53.
	uint32_t type = 0;
	int32_t id = 0;
	// Stored with a NUL after it, so it holds no NUL of its own.
	std::string name;
	std::vector<uint8_t> data;

	bool operator==(const Resource&) const = default;
};

#endif // RESOURCE_H
