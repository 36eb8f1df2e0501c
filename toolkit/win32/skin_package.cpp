#include "toolkit/win32/skin_package.h"

#include <cstring>
#include <vector>

namespace {

// Made once and never freed: the process-wide archive, and image loads on
// worker threads, read these bytes until the very end of the process, after
// static objects are destroyed.
std::vector<uint8_t>& Buffer() {
    static auto* buffer = new std::vector<uint8_t>;
    return *buffer;
}

struct OpenedArchive {
    CZipArchive archive;
    const uint8_t* bytes = nullptr;
    size_t size = 0;
};

OpenedArchive& Opened() {
    static OpenedArchive opened;
    return opened;
}

}  // namespace

namespace SkinPackage {

bool Load(HINSTANCE module, UINT id) {
    std::vector<uint8_t>& buffer = Buffer();
    if (!buffer.empty()) return true;
    HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(id), kResourceType);
    if (found == nullptr) return false;
    const DWORD size = ::SizeofResource(module, found);
    HGLOBAL loaded = ::LoadResource(module, found);
    const void* bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
    if (bytes == nullptr || size == 0) return false;
    buffer.resize(size);
    std::memcpy(buffer.data(), bytes, size);
    ::FreeResource(loaded);
    return true;
}

const uint8_t* Data() { return Buffer().empty() ? nullptr : Buffer().data(); }
size_t Size() { return Buffer().size(); }

void OpenArchive(const void* bytes, size_t size) {
    OpenedArchive& opened = Opened();
    if (opened.archive.IsOpen()) return;
    if (!opened.archive.Open(static_cast<const uint8_t*>(bytes), size)) return;
    opened.bytes = static_cast<const uint8_t*>(bytes);
    opened.size = size;
}

CZipArchive* Archive() {
    CZipArchive& archive = Opened().archive;
    return archive.IsOpen() ? &archive : nullptr;
}

const uint8_t* ArchiveBytes() { return Opened().bytes; }
size_t ArchiveSize() { return Opened().size; }

}  // namespace SkinPackage
