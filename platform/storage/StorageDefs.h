// Limits and flags of the storage kit.
#ifndef _STORAGE_DEFS_H
#define _STORAGE_DEFS_H

#define B_FILE_NAME_LENGTH 256
#define B_PATH_NAME_LENGTH 4096

enum node_flavor {
	B_FILE_NODE = 0x01,
	B_SYMLINK_NODE = 0x02,
	B_DIRECTORY_NODE = 0x04,
	B_ANY_NODE = 0x07,
};

#endif // _STORAGE_DEFS_H
