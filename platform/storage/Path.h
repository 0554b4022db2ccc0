// An absolute path held as text.
#ifndef _PATH_H
#define _PATH_H

#include <string>

#include <SupportDefs.h>

class BPath
{
public:
	BPath();
	explicit BPath(const char* path);

	status_t InitCheck() const;
	status_t SetTo(const char* path);
	// Valid while the BPath lives and is not set to another path.
	const char* Path() const;

private:
	status_t fStatus;
	std::string fPath;
};

#endif // _PATH_H
