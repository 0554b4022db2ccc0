// Whole files read and written in one call, for checks and fixtures.
#ifndef TEST_FILES_H
#define TEST_FILES_H

#include <cstdint>
#include <string>
#include <vector>

// Both throw std::runtime_error when the file cannot be read or written.
std::vector<uint8_t> ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& data);

#endif // TEST_FILES_H
