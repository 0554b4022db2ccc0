// Status codes. Success is B_OK; the error numbers are Linux's own, so that
// strerror() names them.
#ifndef _ERRORS_H
#define _ERRORS_H

#include <cerrno>

#define B_OK 0
#define B_NO_MEMORY ENOMEM
#define B_BAD_VALUE EINVAL
#define B_NO_INIT ENXIO
#define B_ENTRY_NOT_FOUND ENOENT
#define B_LINK_LIMIT ELOOP
#define B_BAD_TYPE EPROTOTYPE
#define B_NAME_NOT_FOUND ESRCH
#define B_BAD_INDEX ERANGE
#define B_BAD_PORT_ID EPIPE

#endif // _ERRORS_H
