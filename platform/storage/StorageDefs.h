// The kinds of node a file panel offers.
#ifndef _STORAGE_DEFS_H
#define _STORAGE_DEFS_H

enum node_flavor {
	B_FILE_NODE = 0x01,
};

#endif // _STORAGE_DEFS_H
