// File operations of mc-pack, shared by every command that writes a file:
// whole-file reads, where an output really goes, and replacing a file
// through a temporary file beside it so that the target is never left half
// written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class FileResult { Ok, Io, Verify, TooLarge };

// Far larger than any build of the shell; keeps a wrong path from making the
// tool read gigabytes into memory.
constexpr uintmax_t kMaxInputFileSize = uintmax_t{256} << 20;

// Reads the whole file when it holds at most maxSize bytes; a larger one is
// not read (TooLarge, with its size in error). On failure error says why.
FileResult ReadFileUpTo(const std::string& path, uintmax_t maxSize, std::vector<uint8_t>& bytes, std::string& error);
// Reads the whole file of at most kMaxInputFileSize bytes. On failure error says why.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

// The file a command writes for the output path the operator named. A
// symbolic link is followed to the file it names, which is written while the
// link stays a link. An output that exists and is not a regular file (a
// device, a folder, a link to nothing) is refused with the reason in error.
bool ResolveOutput(const std::string& output, std::string& target, std::string& error);

// Writes bytes to a new temporary file in the target's folder, reads it back
// and compares, gives it the permissions of permissionsFrom, and renames it
// over target. On any failure the temporary file is removed and target is
// left as it was.
FileResult ReplaceThroughTemp(const std::string& target, const std::vector<uint8_t>& bytes,
                       const std::string& permissionsFrom, std::string& error);

// True when both paths name one existing file (also through links).
bool IsSameFile(const std::string& a, const std::string& b);
