// Sockets for tests of files that cannot be opened.
#include "SpecialFiles.h"

#include <cstdio>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

std::string MakeSocket(const std::string& path)
{
	sockaddr_un address = {};
	address.sun_family = AF_UNIX;
	// A path as long as the field is refused too, since the terminating null needs the last byte.
	if (path.size() >= sizeof(address.sun_path))
		throw std::runtime_error("socket path too long: " + path);
	snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
	int fd = socket(AF_UNIX, SOCK_STREAM, 0);
	int bound =
	    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
	// The bound name outlives its descriptor, so the socket file stays, and closing before the
	// check covers failure too.
	close(fd);
	if (bound != 0)
		throw std::runtime_error("cannot bind a socket at " + path);
	return path;
}
