#include "tools/pack/pack_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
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

// Creates a file that did not exist before, so that no other file is ever
// overwritten by the temporary one.
int CreateExclusive(const fs::path& path) {
#ifdef _WIN32
    return _wopen(path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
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

// A new temporary file beside target; returns its descriptor or -1.
int CreateTempBeside(const fs::path& target, fs::path& temp) {
    const fs::path folder = target.parent_path();
    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
        std::string name = "." + target.filename().string() + ".mc-pack-" + std::to_string(ProcessId()) + "-" +
                           std::to_string(attempt) + ".tmp";
        temp = folder / name;
        const int fd = CreateExclusive(temp);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

void CopyPermissions(const fs::path& from, const fs::path& to) {
    std::error_code ignored;
    const fs::file_status status = fs::status(from, ignored);
    if (!ignored) fs::permissions(to, status.permissions(), ignored);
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
    std::ifstream in(fs::path(path), std::ios::binary);
    if (!in) {
        error = SystemError();
        return FileResult::Io;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "read error";
        return FileResult::Io;
    }
    return FileResult::Ok;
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
    const int fd = CreateTempBeside(targetPath, temp);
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
    CopyPermissions(fs::path(permissionsFrom), temp);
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
