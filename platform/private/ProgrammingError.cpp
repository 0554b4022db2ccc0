// A misuse of the kits stops the process where it happened, so that a
// debugger or a core dump shows the caller.
#include "ProgrammingError.h"

#include <cstdio>
#include <cstdlib>

namespace quilvex_platform {

void ProgrammingError(const char* message)
{
	fprintf(stderr, "platform: %s\n", message);
	fflush(stderr);
	abort();
}

} // namespace quilvex_platform
