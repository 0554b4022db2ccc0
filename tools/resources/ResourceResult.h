// What reading or writing a resource block came to: a status and, when it
// failed, a sentence that says why.
#ifndef RESOURCE_RESULT_H
#define RESOURCE_RESULT_H

#include <string>

enum class ResourceStatus {
	kOk,
	// The file could not be opened, read or written.
	kFileError,
	// The file does not start with the ELF magic.
	kNotElf,
	// An ELF header, table, segment or section that the file cannot hold.
	kBadElf,
	// The file ends at or before the offset where its block would start.
	kNoResources,
	// The bytes at the block's offset are not a well-formed block.
	kBadBlock
};

struct ResourceResult
{
	ResourceStatus status = ResourceStatus::kOk;
	std::string message;

	bool IsOk() const { return status == ResourceStatus::kOk; }
};

#endif // RESOURCE_RESULT_H
