// The folder lives under TMPDIR, or /tmp, so that parallel test processes
// each get their own.
#include "ScratchFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

// Makes a uniquely named directory on construction, builds paths and writes files inside it, and
// deletes the whole tree on destruction. Paths are joined onto fPath, which is set once the
// directory exists.
ScratchFolder::ScratchFolder()
{
	const char* base = getenv("TMPDIR");
	std::string pattern =
	    std::string(base != nullptr ? base : "/tmp") + "/quilvex-tools-XXXXXX";
	// mkdtemp replaces the X characters in place, so pattern must be writable and afterwards holds
	// the real path.
	if (mkdtemp(pattern.data()) == nullptr)
		throw std::runtime_error("cannot make a scratch folder");
	fPath = pattern;
}

ScratchFolder::~ScratchFolder()
{
	// With an error_code, a failed removal is not thrown out of the destructor.
	std::error_code ignored;
	std::filesystem::remove_all(fPath, ignored);
}

std::string ScratchFolder::File(const std::string& name) const
{
	return fPath + "/" + name;
}

std::string ScratchFolder::Write(const std::string& name,
                                 const std::vector<uint8_t>& bytes) const
{
	std::string path = File(name);
	std::ofstream file(path, std::ios::binary | std::ios::trunc);
	file.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
	// A failed open or write also shows here.
	if (!file.flush())
		throw std::runtime_error("cannot write " + path);
	return path;
}

std::vector<uint8_t> ReadWholeFile(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	if (!file)
		throw std::runtime_error("cannot read " + path);
	return std::vector<uint8_t>(std::istreambuf_iterator<char>(file),
	                            std::istreambuf_iterator<char>());
}
