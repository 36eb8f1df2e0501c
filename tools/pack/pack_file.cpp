#include "tools/pack/pack_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "tools/pack/interrupt_cleanup.h"

#ifdef _WIN32
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <process.h>

#include "toolkit/win32/scoped_win.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

constexpr int kTempAttempts = 100;

std::string SystemError() { return std::strerror(errno); }

int ProcessId() {
#ifdef _WIN32
    return _getpid();
#else
    return static_cast<int>(getpid());
#endif
}

#ifdef _WIN32
int ErrnoOf(DWORD error) {
    switch (error) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_ACCESS_DENIED: return EACCES;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    default: return EIO;
    }
}
#endif

// Creates a file that did not exist before, so that no other file is ever
// overwritten by the temporary one. On Windows the file may be deleted while
// it is open, as an interrupted run does.
int CreateExclusive(const fs::path& path) {
#ifdef _WIN32
    ScopedKernelHandle file(NullIfInvalid(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr)));
    if (!file) {
        errno = ErrnoOf(GetLastError());
        return -1;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file.Get()), _O_WRONLY | _O_BINARY);
    if (fd >= 0) file.Detach();   // the descriptor owns the handle now
    return fd;
#else
    return open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
#endif
}

bool WriteAndSync(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const size_t chunk = std::min<size_t>(bytes.size() - done, 1u << 20);
#ifdef _WIN32
        const int n = _write(fd, bytes.data() + done, static_cast<unsigned>(chunk));
#else
        const ssize_t n = write(fd, bytes.data() + done, chunk);
        if (n < 0 && errno == EINTR) continue;
#endif
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
#ifdef _WIN32
    return _commit(fd) == 0;
#else
    return fsync(fd) == 0;
#endif
}

int CloseFd(int fd) {
#ifdef _WIN32
    return _close(fd);
#else
    return close(fd);
#endif
}

bool RenameOver(const fs::path& from, const fs::path& to, std::string& error) {
#ifdef _WIN32
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    error = "Windows error " + std::to_string(GetLastError());
    return false;
#else
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    error = SystemError();
    return false;
#endif
}

// The name of the temporary file for `target`: hidden, beside it, unique to
// this run and attempt, with the target's own name shortened where the whole
// would pass the longest name a file may have.
fs::path TempName(const fs::path& target, int attempt) {
    const fs::path suffix = ".mc-pack-" + std::to_string(ProcessId()) + "-" + std::to_string(attempt) + ".tmp";
    fs::path::string_type name = target.filename().native();
    name.resize(std::min(name.size(), kMaxFileNameLength - 1 - suffix.native().size()));
    return target.parent_path() / (fs::path::string_type(1, '.') + name + suffix.native());
}

// A new temporary file beside target; returns its descriptor or -1.
int CreateTempBeside(const fs::path& target, fs::path& temp) {
    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
        temp = TempName(target, attempt);
        const int fd = CreateExclusive(temp);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// The mode a new file gets: read and write for all, less the umask.
fs::perms NewFileMode() {
#ifdef _WIN32
    return fs::perms::owner_read | fs::perms::owner_write;
#else
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<fs::perms>(0666 & ~mask);
#endif
}

// Gives the temporary file the owner and group of the existing target where
// the user may: only root gives a file to another user, while a group the
// user belongs to is theirs to give.
void KeepOwner(const fs::path& target, const fs::path& temp) {
#ifndef _WIN32
    struct stat st {};
    if (stat(target.c_str(), &st) != 0) return;
    if (chown(temp.c_str(), st.st_uid, st.st_gid) == 0) return;
    if (chown(temp.c_str(), static_cast<uid_t>(-1), st.st_gid) == 0) return;
#else
    (void)target;
    (void)temp;
#endif
}

// Gives the temporary file the mode the result keeps: an existing target's
// own (with its owner where the user may); for a new target that of
// `permissionsFrom`, or without one the usual mode of a new file.
void GiveMode(const fs::path& target, const std::string& permissionsFrom, const fs::path& temp) {
    std::error_code code;
    const fs::file_status existing = fs::status(target, code);
    if (!code && fs::exists(existing)) {
        KeepOwner(target, temp);
        fs::permissions(temp, existing.permissions(), code);
        return;
    }
    const fs::file_status from = permissionsFrom.empty() ? fs::file_status() : fs::status(permissionsFrom, code);
    fs::permissions(temp, fs::exists(from) ? from.permissions() : NewFileMode(), code);
}

// How many names the file has; 1 when that cannot be told. The C library of
// Windows always answers 1, so there the file system is asked.
uintmax_t LinkCount(const fs::path& path) {
#ifdef _WIN32
    ScopedKernelHandle file(NullIfInvalid(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!file || !GetFileInformationByHandle(file.Get(), &information)) return 1;
    return information.nNumberOfLinks;
#else
    std::error_code code;
    const uintmax_t links = fs::hard_link_count(path, code);
    return code ? 1 : links;
#endif
}

}  // namespace

FileResult ReadFileUpTo(const std::string& path, uintmax_t maxSize, std::vector<uint8_t>& bytes, std::string& error) {
    std::error_code code;
    if (!fs::is_regular_file(fs::path(path), code)) {
        error = code ? code.message() : "not a regular file";
        return FileResult::Io;
    }
    const uintmax_t size = fs::file_size(fs::path(path), code);
    if (code) {
        error = code.message();
        return FileResult::Io;
    }
    if (size > maxSize) {
        error = std::to_string(size) + " bytes";
        return FileResult::TooLarge;
    }
    const FileHolder in = OpenForReading(path);
    if (!in) {
        error = SystemError();
        return FileResult::Io;
    }
    bytes.clear();
    bytes.reserve(static_cast<size_t>(size));
    return ReadToEnd(in.get(), bytes, error) ? FileResult::Ok : FileResult::Io;
}

FileHolder OpenForReading(const std::string& path) {
#ifdef _WIN32
    ScopedKernelHandle file(NullIfInvalid(CreateFileW(fs::path(path).c_str(), GENERIC_READ,
                                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
    if (!file) {
        errno = ErrnoOf(GetLastError());
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file.Get()), _O_RDONLY | _O_BINARY);
    if (fd < 0) return nullptr;
    file.Detach();   // the descriptor owns the handle now
    std::FILE* stream = _fdopen(fd, "rb");
    if (stream == nullptr) _close(fd);
    return FileHolder(stream);
#else
    return FileHolder(std::fopen(path.c_str(), "rb"));
#endif
}

bool ReadToEnd(std::FILE* file, std::vector<uint8_t>& bytes, std::string& error) {
    uint8_t buffer[1 << 16];
    for (;;) {
        const size_t got = std::fread(buffer, 1, sizeof buffer, file);
        bytes.insert(bytes.end(), buffer, buffer + got);
        if (got == sizeof buffer) continue;
        if (std::ferror(file) == 0) return true;
        error = "read error";
        return false;
    }
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    const FileResult read = ReadFileUpTo(path, kMaxInputFileSize, bytes, error);
    if (read == FileResult::TooLarge) error = "larger than 256 MiB, so not a shell executable";
    return read == FileResult::Ok;
}

bool ResolveOutput(const std::string& output, std::string& target, std::string& error) {
    std::error_code code;
    const fs::path named = fs::absolute(fs::path(output), code);
    if (code) {
        error = output + ": " + code.message();
        return false;
    }
    const fs::file_status link = fs::symlink_status(named, code);
    if (code && link.type() != fs::file_type::not_found) {
        error = output + ": " + code.message();
        return false;
    }
    if (link.type() == fs::file_type::not_found) {
        target = named.string();
        return true;
    }
    // Follows every link to the file at the end of the chain.
    const fs::path resolved = fs::canonical(named, code);
    if (code) {
        error = "the output " + output + " is a link to a file that does not exist (" + code.message() + ")";
        return false;
    }
    if (!fs::is_regular_file(resolved, code)) {
        error = "the output " + output + " exists and is not a regular file (a device, a folder or the like)";
        return false;
    }
    target = resolved.string();
    return true;
}

FileResult ReplaceThroughTemp(const std::string& target, const std::vector<uint8_t>& bytes,
                       const std::string& permissionsFrom, std::string& error) {
    const fs::path targetPath = fs::absolute(fs::path(target));
    fs::path temp;
    InterruptCleanup cleanup;
    const int fd = CreateTempBeside(targetPath, temp);
    cleanup.Watch(fd >= 0 ? temp : fs::path());
    if (fd < 0) {
        error = "cannot create a temporary file in " + targetPath.parent_path().string() + ": " + SystemError();
        return FileResult::Io;
    }
    const bool written = WriteAndSync(fd, bytes);
    const std::string writeError = SystemError();
    const bool closed = CloseFd(fd) == 0;
    std::error_code ignored;
    if (!written || !closed) {
        error = "cannot write " + temp.string() + ": " + writeError;
        fs::remove(temp, ignored);
        return FileResult::Io;
    }
    std::vector<uint8_t> back;
    if (!ReadWholeFile(temp.string(), back, error) || back != bytes) {
        error = "the temporary file " + temp.string() + " does not read back as written";
        fs::remove(temp, ignored);
        return FileResult::Verify;
    }
    GiveMode(targetPath, permissionsFrom, temp);
    if (!RenameOver(temp, targetPath, error)) {
        error = "cannot rename " + temp.string() + " to " + targetPath.string() + ": " + error;
        fs::remove(temp, ignored);
        return FileResult::Io;
    }
    return FileResult::Ok;
}

bool IsSameFile(const std::string& a, const std::string& b) {
    std::error_code code;
    const bool same = fs::equivalent(fs::path(a), fs::path(b), code);
    return !code && same;
}

bool FitsFileName(const std::string& path) { return fs::path(path).filename().native().size() <= kMaxFileNameLength; }

TargetProblem CheckTarget(const std::string& target, uintmax_t& links) {
    const fs::path path(target);
    std::error_code code;
    if (!fs::exists(path, code)) return TargetProblem::None;
#ifdef _WIN32
    const bool writable = _waccess(path.c_str(), 2) == 0;
#else
    const bool writable = faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
#endif
    if (!writable) return TargetProblem::NotWritable;
    links = LinkCount(path);
    return links > 1 ? TargetProblem::HardLinked : TargetProblem::None;
}
