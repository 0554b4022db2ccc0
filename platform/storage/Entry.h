// Entries of the file system: entry_ref names one as (device, directory,
// name); BEntry resolves it.
#ifndef _ENTRY_H
#define _ENTRY_H

#include <string>
#include <sys/types.h>

#include <SupportDefs.h>

class BPath;

struct entry_ref
{
	entry_ref();
	// The directory's path is kept beside its numbers, since Linux cannot
	// turn a directory's number back into a path.
	entry_ref(dev_t device, ino_t directory, const char* name,
	          const char* directoryPath);

	bool operator==(const entry_ref& other) const;

	dev_t device;
	ino_t directory;
	std::string name;
	std::string directoryPath;
};

// The ref of a path's entry, without following a link in its last part.
status_t get_ref_for_path(const char* path, entry_ref* ref);

class BEntry
{
public:
	BEntry();
	// With traverse true a symbolic link stands for what it points to.
	BEntry(const entry_ref* ref, bool traverse = false);

	// B_OK, B_ENTRY_NOT_FOUND for a missing entry or a broken link,
	// B_LINK_LIMIT for a loop of links.
	status_t InitCheck() const;
	bool Exists() const;
	// The normalised absolute path.
	status_t GetPath(BPath* path) const;

private:
	status_t fStatus;
	std::string fPath;
};

#endif // _ENTRY_H
