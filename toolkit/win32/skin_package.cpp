/*
 * Copies the skin package resource once into a buffer it owns, and opens the archive on bytes the
 * caller keeps alive, recording them for readers on other threads.
 */
#include "toolkit/win32/skin_package.h"

#include <cstring>

bool CSkinPackage::Load(HINSTANCE module, UINT id) {
    // A copy already made is kept, so its buffer never moves under an archive reading it.
    if (!m_copy.empty()) return true;
    HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(id), kResourceType);
    if (found == nullptr) return false;
    const DWORD size = ::SizeofResource(module, found);
    HGLOBAL loaded = ::LoadResource(module, found);
    const void* bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
    if (bytes == nullptr || size == 0) return false;
    m_copy.resize(size);
    std::memcpy(m_copy.data(), bytes, size);
    ::FreeResource(loaded);
    return true;
}

void CSkinPackage::OpenArchive(const void* bytes, size_t size) {
    if (m_archive.IsOpen()) return;
    if (!m_archive.Open(static_cast<const uint8_t*>(bytes), size)) return;
    m_archiveBytes = static_cast<const uint8_t*>(bytes);
    m_archiveSize = size;
}
