// Entries: a ref keeps its directory's path, and a BEntry resolves the ref
// to a normalised absolute path, following a final link when asked to.
#include <Entry.h>

#include <Path.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {

status_t StatusOfErrno(int error)
{
	// ENOTDIR counts as missing too: a path that runs through a regular file names nothing. Other
	// numbers pass through unchanged, since the status codes are errno values themselves.
	switch (error) {
	case ENOENT:
	case ENOTDIR:
		return B_ENTRY_NOT_FOUND;
	case ELOOP:
		return B_LINK_LIMIT;
	default:
		return error;
	}
}

std::string JoinPath(const std::string& directory, const std::string& name)
{
	// The root already ends in a slash: "/" and "etc" give "/etc", not "//etc".
	if (!directory.empty() && directory.back() == '/')
		return directory + name;
	return directory + "/" + name;
}

// realpath() with no limit of its own on the length of the result.
status_t ResolvedPath(const std::string& path, std::string* resolved)
{
	char* result = realpath(path.c_str(), nullptr);
	if (result == nullptr)
		return StatusOfErrno(errno);
	*resolved = result;
	// With a null buffer realpath() allocates the result with malloc(), so it is copied first and
	// then freed here.
	free(result);
	return B_OK;
}

} // namespace

entry_ref::entry_ref() : device(0), directory(0) {}

entry_ref::entry_ref(dev_t device, ino_t directory, const char* name,
                     const char* directoryPath)
    : device(device), directory(directory), name(name != nullptr ? name : ""),
      directoryPath(directoryPath != nullptr ? directoryPath : "")
{
}

bool entry_ref::operator==(const entry_ref& other) const
{
	// The path text is left out: the device and directory numbers already identify the directory.
	return device == other.device && directory == other.directory &&
	       name == other.name;
}

status_t get_ref_for_path(const char* path, entry_ref* ref)
{
	if (path == nullptr || ref == nullptr || path[0] == '\0')
		return B_BAD_VALUE;

	std::string whole(path);
	// "/a/b//" becomes "/a/b". A lone "/" stays, gets an empty name below and is refused.
	while (whole.size() > 1 && whole.back() == '/')
		whole.pop_back();
	size_t slash = whole.rfind('/');
	std::string name =
	    slash == std::string::npos ? whole : whole.substr(slash + 1);
	// "notes" has the parent ".", "/etc" has "/", and "/a/b" has "/a".
	std::string parent = slash == std::string::npos ? "."
	                     : slash == 0               ? "/"
	                                                : whole.substr(0, slash);
	if (name.empty() || name == "." || name == "..")
		return B_BAD_VALUE;

	std::string directoryPath;
	// Just the parent is resolved, so a link in the last part stays a link, and the entry itself
	// need not exist.
	status_t status = ResolvedPath(parent, &directoryPath);
	if (status != B_OK)
		return status;
	struct stat directoryStatus;
	if (stat(directoryPath.c_str(), &directoryStatus) != 0)
		return StatusOfErrno(errno);

	*ref = entry_ref(directoryStatus.st_dev, directoryStatus.st_ino,
	                 name.c_str(), directoryPath.c_str());
	return B_OK;
}

BEntry::BEntry() : fStatus(B_NO_INIT) {}

BEntry::BEntry(const entry_ref* ref, bool traverse) : fStatus(B_NO_INIT)
{
	if (ref == nullptr || ref->name.empty() || ref->directoryPath.empty()) {
		fStatus = B_BAD_VALUE;
		return;
	}

	std::string path = JoinPath(ref->directoryPath, ref->name);
	if (traverse) {
		fStatus = ResolvedPath(path, &fPath);
		return;
	}
	struct stat status;
	// lstat() asks about the link itself, so without traverse a link that points nowhere still
	// counts as existing.
	if (lstat(path.c_str(), &status) != 0) {
		fStatus = StatusOfErrno(errno);
		return;
	}
	fPath = path;
	fStatus = B_OK;
}

status_t BEntry::InitCheck() const
{
	return fStatus;
}

bool BEntry::Exists() const
{
	// This is the answer found at construction; the file system is not asked again.
	return fStatus == B_OK;
}

status_t BEntry::GetPath(BPath* path) const
{
	if (path == nullptr)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	return path->SetTo(fPath.c_str());
}
