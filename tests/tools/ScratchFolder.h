// A folder of the test's own for the files that it writes, removed with
// everything in it at the end.
#ifndef SCRATCH_FOLDER_H
#define SCRATCH_FOLDER_H

#include <cstdint>
#include <string>
#include <vector>

class ScratchFolder
{
public:
	ScratchFolder();
	~ScratchFolder();

	ScratchFolder(const ScratchFolder&) = delete;
	ScratchFolder& operator=(const ScratchFolder&) = delete;

	std::string File(const std::string& name) const;

	// Writes the bytes into the named file and returns its path.
	std::string Write(const std::string& name,
	                  const std::vector<uint8_t>& bytes) const;

private:
	std::string fPath;
};

std::vector<uint8_t> ReadWholeFile(const std::string& path);

#endif // SCRATCH_FOLDER_H
