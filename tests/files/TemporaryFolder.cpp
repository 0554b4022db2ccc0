// The temporary folder lives under TMPDIR (or /tmp).
#include "TemporaryFolder.h"

#include "TestFiles.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

TemporaryFolder::TemporaryFolder()
{
	const char* base = getenv("TMPDIR");
	std::string pattern =
	    std::string(base != nullptr ? base : "/tmp") + "/quilvex-test-XXXXXX";
	// mkdtemp writes the chosen name over the X characters, so it needs a writable,
	// null-terminated copy of the pattern.
	std::vector<char> name(pattern.begin(), pattern.end());
	name.push_back('\0');
	if (mkdtemp(name.data()) == nullptr)
		throw std::runtime_error("cannot make a temporary folder");
	fPath = name.data();
}

TemporaryFolder::~TemporaryFolder()
{
	// With an error code, remove_all reports a failed removal instead of throwing, and an
	// exception leaving a destructor would end the program.
	std::error_code ignored;
	std::filesystem::remove_all(fPath, ignored);
}

std::string TemporaryFolder::Write(const std::string& name,
                                   const std::vector<uint8_t>& bytes) const
{
	std::string path = File(name);
	WriteWholeFile(path, bytes);
	return path;
}
