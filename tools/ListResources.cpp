// quilvex-rsrc-list: shows the resources that an executable carries, to see
// what the build wrote.
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <string>

#include "FileArgument.h"
#include "ResourceFile.h"

namespace {

const char kUsage[] =
    "usage: quilvex-rsrc-list <elf>\n"
    "Lists the resources in the resource block of <elf>: type, id, size in\n"
    "bytes and name.\n";

// Four characters, the first from the high byte; one that cannot be shown
// prints as a dot.
std::string TypeText(uint32_t type)
{
	std::string text;
	for (int shift = 24; shift >= 0; shift -= 8) {
		unsigned char character = type >> shift;
		text += isprint(character) ? char(character) : '.';
	}
	return text;
}

} // namespace

int main(int argc, char** argv)
{
	int exitStatus = 0;
	const char* path = FileArgument(argc, argv, kUsage, &exitStatus);
	if (path == nullptr)
		return exitStatus;

	ResourceFile file;
	ResourceResult result = ReadResourceFile(path, &file);
	if (!result.IsOk()) {
		fprintf(stderr, "quilvex-rsrc-list: %s\n", result.message.c_str());
		return 1;
	}

	printf("%s: resource block at offset %" PRIu64 ", %zu bytes\n", path,
	       file.layout.resourcesOffset, file.block.size());
	printf("%-6s %11s %10s  %s\n", "type", "id", "size", "name");
	for (const Resource& resource : file.resources) {
		printf("'%s' %11" PRId32 " %10zu  %s\n",
		       TypeText(resource.type).c_str(), resource.id,
		       resource.data.size(), resource.name.c_str());
	}
	return 0;
}
