// The file is read whole: executables are a few megabytes, and the ELF
// tables may point anywhere in them.
#include "ResourceFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ResourceBlockReader.h"
#include "ResourceBlockWriter.h"

namespace {

// Reads errno, so it has to be called directly after the system call that failed, before another
// call can change it.
ResourceResult FileError(const std::string& what, const std::string& path)
{
	return {ResourceStatus::kFileError,
	        "cannot " + what + " " + path + ": " + strerror(errno)};
}

// Prefixes the path to a message that the ELF or block code gave.
ResourceResult InFile(ResourceResult result, const std::string& path)
{
	if (!result.IsOk())
		result.message = path + ": " + result.message;
	return result;
}

// Owns a file descriptor, so that every return closes it.
class FileDescriptor
{
public:
	explicit FileDescriptor(int descriptor) : fDescriptor(descriptor) {}
	~FileDescriptor()
	{
		if (fDescriptor >= 0)
			close(fDescriptor);
	}

	// A copy would close the same descriptor number a second time, by when the number may belong
	// to another file.
	FileDescriptor(const FileDescriptor&) = delete;
	FileDescriptor& operator=(const FileDescriptor&) = delete;

	int Get() const { return fDescriptor; }

	// Closes now, so that a failure to write back is seen.
	bool Close()
	{
		// The member is cleared before the call, so the destructor does not close the number
		// again, even when this close fails.
		int descriptor = fDescriptor;
		fDescriptor = -1;
		return close(descriptor) == 0;
	}

private:
	int fDescriptor;
};

// The whole file behind a descriptor just opened, or why it could not be
// opened or read.
ResourceResult ReadAll(const FileDescriptor& file, const std::string& path,
                       std::vector<uint8_t>* bytes)
{
	// Callers pass the result of open() unchecked; a failed open arrives here as -1, with errno
	// still telling why.
	if (file.Get() < 0)
		return FileError("open", path);
	struct stat status;
	if (fstat(file.Get(), &status) != 0)
		return FileError("examine", path);
	if (!S_ISREG(status.st_mode)) {
		return {ResourceStatus::kFileError,
		        "cannot read " + path + ": not a regular file"};
	}
	bytes->resize(status.st_size);
	size_t done = 0;
	while (done < bytes->size()) {
		// pread may return fewer bytes than asked for. If a 10000-byte file gives 4096 at first,
		// the next turn asks for 5904 bytes at offset 4096.
		ssize_t count =
		    pread(file.Get(), bytes->data() + done, bytes->size() - done, done);
		if (count < 0 && errno == EINTR)
			continue;
		if (count < 0)
			return FileError("read", path);
		// Zero means the end of the file came before the size that fstat gave; without this return
		// the loop would not end.
		if (count == 0) {
			return {ResourceStatus::kFileError,
			        "cannot read " + path + ": it shrank while being read"};
		}
		done += count;
	}
	return {};
}

ResourceResult WriteAll(const FileDescriptor& file, const std::string& path,
                        const std::vector<uint8_t>& bytes, uint64_t offset)
{
	size_t done = 0;
	while (done < bytes.size()) {
		ssize_t count = pwrite(file.Get(), bytes.data() + done,
		                       bytes.size() - done, offset + done);
		if (count < 0 && errno == EINTR)
			continue;
		if (count < 0)
			return FileError("write", path);
		done += count;
	}
	return {};
}

// Fills file->layout before it looks for the block, so the layout is also valid when the result is
// kNoResources. WriteExecutableTypeBlock relies on that.
ResourceResult ParseFile(const std::vector<uint8_t>& bytes,
                         const std::string& path, ResourceFile* file)
{
	ResourceResult result = FindResourcesOffset(bytes, &file->layout);
	if (!result.IsOk())
		return InFile(result, path);
	file->fileSize = bytes.size();
	uint64_t offset = file->layout.resourcesOffset;
	// An offset equal to the size counts as no block too. Past this check the subspan below is in
	// range and not empty.
	if (offset >= bytes.size()) {
		return {ResourceStatus::kNoResources,
		        path + " has no resource block: its ELF data ends at " +
		            std::to_string(file->layout.elfEnd) +
		            ", the block would start at " + std::to_string(offset) +
		            ", and the file has " + std::to_string(bytes.size()) +
		            " bytes"};
	}

	std::span<const uint8_t> rest =
	    std::span<const uint8_t>(bytes).subspan(offset);
	ResourceBlock block;
	result = ParseResourceBlock(rest, &block);
	if (!result.IsOk()) {
		result.message = path + ": the resource block at " +
		                 std::to_string(offset) +
		                 " is malformed: " + result.message;
		return result;
	}
	// Copies only up to the end of the info table, since rest runs on to the end of the file.
	file->block.assign(rest.begin(), rest.begin() + block.size);
	file->resources = std::move(block.resources);
	return {};
}

} // namespace

ResourceResult ReadResourceFile(const std::string& path, ResourceFile* file)
{
	FileDescriptor descriptor(open(path.c_str(), O_RDONLY | O_CLOEXEC));
	std::vector<uint8_t> bytes;
	ResourceResult result = ReadAll(descriptor, path, &bytes);
	if (!result.IsOk())
		return result;
	return ParseFile(bytes, path, file);
}

ResourceResult WriteExecutableTypeBlock(const std::string& path)
{
	FileDescriptor descriptor(open(path.c_str(), O_RDWR | O_CLOEXEC));
	std::vector<uint8_t> bytes;
	ResourceResult result = ReadAll(descriptor, path, &bytes);
	if (!result.IsOk())
		return result;

	ResourceFile existing;
	result = ParseFile(bytes, path, &existing);
	// Two outcomes go on to the write: a well-formed block, which is replaced, and no block at
	// all. Any other returns before the file has been changed.
	if (!result.IsOk() && result.status != ResourceStatus::kNoResources) {
		if (result.status == ResourceStatus::kBadBlock) {
			result.message += "; it is not overwritten: relink the file to"
			                  " drop the bytes after its ELF data";
		}
		return result;
	}

	const ElfLayout& layout = existing.layout;
	std::vector<uint8_t> block = BuildExecutableTypeBlock();
	// With an ELF end of 5000 and a block offset of 8192, the tail starts with 3192 zeros and the
	// block follows.
	std::vector<uint8_t> tail(layout.resourcesOffset - layout.elfEnd, 0);
	tail.insert(tail.end(), block.begin(), block.end());
	// Cutting at the ELF end first removes an old block whole, so nothing of a longer one is left
	// behind the new one. The ELF data itself is not rewritten.
	if (ftruncate(descriptor.Get(), layout.elfEnd) != 0)
		return FileError("truncate", path);
	result = WriteAll(descriptor, path, tail, layout.elfEnd);
	if (!result.IsOk())
		return result;
	if (!descriptor.Close())
		return FileError("close", path);
	return {};
}
