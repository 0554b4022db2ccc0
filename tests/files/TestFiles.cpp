/*
 * Moves whole files between disk and byte vectors in binary mode, replacing old contents on
 * writing.
 */
#include "TestFiles.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

std::vector<uint8_t> ReadWholeFile(const std::string& path)
{
	std::ifstream stream(path, std::ios::binary);
	if (!stream)
		throw std::runtime_error("cannot read " + path);
	return std::vector<uint8_t>(std::istreambuf_iterator<char>(stream), {});
}

void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& data)
{
	std::ofstream stream(path, std::ios::binary | std::ios::trunc);
	stream.write(reinterpret_cast<const char*>(data.data()), data.size());
	// Flushing first brings out errors in buffered bytes, and a failed open shows here too.
	if (!stream.flush())
		throw std::runtime_error("cannot write " + path);
}
