// Whole files read and written by tests: fixtures from the source tree,
// programs to bend, records other programs leave.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// The whole file; empty when it cannot be read.
std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path);
std::string ReadFileText(const std::filesystem::path& path);

// Replaces the file with these bytes; false when it cannot be written.
bool WriteFileBytes(const std::filesystem::path& path, const void* data, size_t size);
bool WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
bool WriteFileText(const std::filesystem::path& path, const std::string& text);

}  // namespace testsupport
