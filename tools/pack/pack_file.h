// File operations of mc-pack, shared by every command that writes a file:
// whole-file reads, where an output really goes, and replacing a file
// through a temporary file beside it so that the target is never left half
// written.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

enum class FileResult { Ok, Io, Verify, TooLarge };

// Far larger than any build of the shell; keeps a wrong path from making the
// tool read gigabytes into memory.
constexpr uintmax_t kMaxInputFileSize = uintmax_t{256} << 20;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHolder = std::unique_ptr<std::FILE, FileCloser>;

// Opens `path` for reading in binary mode; null, with errno set, when it
// cannot be opened. On Windows the file is opened shared for deletion as well
// as for reading and writing, so that it can still be deleted while it is
// open, as any file can elsewhere: an interrupted run's console handler
// deletes the temporary file while the run reads it back.
FileHolder OpenForReading(const std::string& path);

// Reads what is left of `file` to its end into `bytes`. False, with the
// reason in `error`, on a read error.
bool ReadToEnd(std::FILE* file, std::vector<uint8_t>& bytes, std::string& error);

// Reads the whole file when it holds at most maxSize bytes; a larger one is
// not read (TooLarge, with its size in error). On failure error says why.
// The file is read through OpenForReading.
FileResult ReadFileUpTo(const std::string& path, uintmax_t maxSize, std::vector<uint8_t>& bytes, std::string& error);
// Reads the whole file of at most kMaxInputFileSize bytes. On failure error says why.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

// The file a command writes for the output path the operator named. A
// symbolic link is followed to the file it names, which is written while the
// link stays a link. An output that exists and is not a regular file (a
// device, a folder, a link to nothing) is refused with the reason in error.
bool ResolveOutput(const std::string& output, std::string& target, std::string& error);

// The longest name a file may have, in the units of the system's paths
// (bytes on POSIX systems, UTF-16 units on Windows).
constexpr size_t kMaxFileNameLength = 255;

// Whether the last part of `path` is no longer than a file name may be.
bool FitsFileName(const std::string& path);

enum class TargetProblem {
    None,
    NotWritable,   // the file exists and the user may not write it
    HardLinked,    // the file exists and has other names, which would keep the old bytes
};

// What stands against replacing `target` (a path as ResolveOutput gives it)
// through a temporary file, as cp would refuse it or as its other names
// would miss the change. `links` is set to the count of its names.
TargetProblem CheckTarget(const std::string& target, uintmax_t& links);

// Writes bytes to a new temporary file in the target's folder, reads it back
// and compares, and renames it over target. The result keeps an existing
// target's mode (and its owner and group where the user may set them); a new
// target takes the mode of permissionsFrom, or without one the usual mode of
// a new file under the umask. On any failure, and when the run is
// interrupted, the temporary file is removed and target is left as it was.
FileResult ReplaceThroughTemp(const std::string& target, const std::vector<uint8_t>& bytes,
                       const std::string& permissionsFrom, std::string& error);

// True when both paths name one existing file (also through links).
bool IsSameFile(const std::string& a, const std::string& b);
