// The skin package and the archive every window reads it through, kept in
// the process record (ui_process.h). The package resource is copied once
// into a buffer that stays valid as long as the record, that is until the
// process ends, because the archive, and image loads on worker threads,
// read it in place.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "toolkit/core/zip_archive.h"

class CSkinPackage {
public:
    // The resource type of the skin package.
    static constexpr const wchar_t* kResourceType = L"ZIPRES";

    CSkinPackage() = default;
    CSkinPackage(const CSkinPackage&) = delete;
    CSkinPackage& operator=(const CSkinPackage&) = delete;

    // Copies resource `id` of type "ZIPRES" from `module` unless a package was
    // copied before. False when there is none afterwards: the resource is
    // missing, cannot be loaded or is empty (a later call looks again).
    bool Load(HINSTANCE module, UINT id);
    // The copied package, or null.
    const uint8_t* Data() const { return m_copy.empty() ? nullptr : m_copy.data(); }
    size_t Size() const { return m_copy.size(); }

    // Opens the archive on `bytes`, which must stay valid for the rest of the
    // process. Does nothing while an archive is open.
    void OpenArchive(const void* bytes, size_t size);
    // The open archive, or null. It keeps state between calls, so it serves
    // the UI thread only.
    CZipArchive* Archive() { return m_archive.IsOpen() ? &m_archive : nullptr; }
    // The bytes the open archive reads, for readers of their own on other
    // threads; null while no archive is open.
    const uint8_t* ArchiveBytes() const { return m_archiveBytes; }
    size_t ArchiveSize() const { return m_archiveSize; }

private:
    std::vector<uint8_t> m_copy;
    CZipArchive m_archive;
    const uint8_t* m_archiveBytes = nullptr;
    size_t m_archiveSize = 0;
};
