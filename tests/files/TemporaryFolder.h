// A folder of the test's own, removed with everything in it at the end.
#ifndef TEMPORARY_FOLDER_H
#define TEMPORARY_FOLDER_H

#include <cstdint>
#include <string>
#include <vector>

class TemporaryFolder
{
public:
	TemporaryFolder();
	~TemporaryFolder();

	TemporaryFolder(const TemporaryFolder&) = delete;
	TemporaryFolder& operator=(const TemporaryFolder&) = delete;

	const std::string& Path() const { return fPath; }
	std::string File(const std::string& name) const
	{
		return fPath + "/" + name;
	}
	// Writes the bytes into the named file and returns its path.
	std::string Write(const std::string& name,
	                  const std::vector<uint8_t>& bytes) const;

private:
	std::string fPath;
};

#endif // TEMPORARY_FOLDER_H
