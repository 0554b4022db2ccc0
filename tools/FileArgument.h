// The command line of the resource tools: one file, or --help.
#ifndef QUILVEX_TOOLS_FILE_ARGUMENT_H
#define QUILVEX_TOOLS_FILE_ARGUMENT_H

#include <cstdio>
#include <cstring>

// The file that the command line names; otherwise the usage goes to
// standard output for --help or to standard error for anything else, and
// the status to exit with comes back in exitStatus.
inline const char* FileArgument(int argc, char** argv, const char* usage,
                                int* exitStatus)
{
	if (argc == 2 && strcmp(argv[1], "--help") == 0) {
		fputs(usage, stdout);
		*exitStatus = 0;
		return nullptr;
	}
	if (argc != 2) {
		fputs(usage, stderr);
		*exitStatus = 2;
		return nullptr;
	}
	return argv[1];
}

#endif // QUILVEX_TOOLS_FILE_ARGUMENT_H
