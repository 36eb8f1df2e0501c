/*
 * Reads and writes whole files as raw bytes for tests. Binary mode keeps line endings exactly as
 * stored. The vector and text writers both hand their data to the pointer-and-size writer.
 */
#include "tests/support/files.h"

#include <fstream>
#include <iterator>

namespace testsupport {

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path) {
    // A stream that failed to open yields an empty range, so a missing or unreadable file reads as
    // empty rather than raising an error.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadFileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFileBytes(const std::filesystem::path& path, const void* data, size_t size) {
    // trunc drops any old contents first. The stream state after the write is the result, so a
    // failed open or a short write returns false.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

bool WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    return WriteFileBytes(path, bytes.data(), bytes.size());
}

bool WriteFileText(const std::filesystem::path& path, const std::string& text) {
    return WriteFileBytes(path, text.data(), text.size());
}

}  // namespace testsupport
