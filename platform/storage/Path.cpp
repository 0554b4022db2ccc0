// A path held as text, with no limit of its own on its length.
#include <Path.h>

BPath::BPath() : fStatus(B_NO_INIT) {}

BPath::BPath(const char* path) : fStatus(B_NO_INIT)
{
	SetTo(path);
}

status_t BPath::InitCheck() const
{
	return fStatus;
}

status_t BPath::SetTo(const char* path)
{
	if (path == nullptr || path[0] != '/') {
		fPath.clear();
		fStatus = B_BAD_VALUE;
		return fStatus;
	}
	fPath = path;
	fStatus = B_OK;
	return fStatus;
}

const char* BPath::Path() const
{
	return fStatus == B_OK ? fPath.c_str() : nullptr;
}
