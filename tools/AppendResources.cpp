// quilvex-rsrc-append: gives the viewer's executable its resource block, the
// platform's type for executables, as the last step of every build.
#include <cstdio>

#include "FileArgument.h"
#include "ResourceFile.h"

namespace {

const char kUsage[] =
    "usage: quilvex-rsrc-append <elf>\n"
    "Writes the resource block that names <elf> an executable (type 'MIMS',\n"
    "id 1, \"BEOS:TYPE\") after its ELF data, replacing the block that it\n"
    "already carries. Run it after the last strip or objcopy.\n";

} // namespace

int main(int argc, char** argv)
{
	int exitStatus = 0;
	const char* path = FileArgument(argc, argv, kUsage, &exitStatus);
	if (path == nullptr)
		return exitStatus;

	ResourceResult result = WriteExecutableTypeBlock(path);
	if (!result.IsOk()) {
		fprintf(stderr, "quilvex-rsrc-append: %s\n", result.message.c_str());
		return 1;
	}
	return 0;
}
