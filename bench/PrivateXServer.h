// An Xvfb of the benchmark's own, large enough for a 3840 by 2160 window,
// and the viewer started on it with a home and runtime folder of its own.
#ifndef PRIVATE_X_SERVER_H
#define PRIVATE_X_SERVER_H

#include <string>
#include <sys/types.h>

class PrivateXServer
{
public:
	// Exits when Xvfb does not start.
	explicit PrivateXServer(const std::string& folder);
	~PrivateXServer();

	PrivateXServer(const PrivateXServer&) = delete;
	PrivateXServer& operator=(const PrivateXServer&) = delete;

	const std::string& Display() const { return fDisplay; }
	// The viewer's process; what it writes goes to a file in the folder.
	pid_t StartViewer(const std::string& viewer);

private:
	std::string fFolder;
	std::string fDisplay;
	pid_t fServer;
	pid_t fViewer;
};

#endif // PRIVATE_X_SERVER_H
