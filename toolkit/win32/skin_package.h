// The skin package and the process-wide archive every window reads it
// through. The package resource is copied once per process into a buffer
// that stays valid until the process ends, because the archive, and image
// loads on worker threads, read it in place.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "toolkit/core/zip_archive.h"

namespace SkinPackage {

// The resource type of the skin package.
constexpr const wchar_t* kResourceType = L"ZIPRES";

// Copies resource `id` of type "ZIPRES" from `module` unless a package was
// copied before. False when there is none afterwards: the resource is
// missing, cannot be loaded or is empty (a later call looks again).
bool Load(HINSTANCE module, UINT id);
// The copied package, or null.
const uint8_t* Data();
size_t Size();

// Opens the process-wide archive on `bytes`, which must stay valid for the
// rest of the process. Does nothing while an archive is open.
void OpenArchive(const void* bytes, size_t size);
// The open archive, or null. It serves the UI thread only.
CZipArchive* Archive();
// The bytes the open archive reads, for readers of their own on other
// threads; null while no archive is open.
const uint8_t* ArchiveBytes();
size_t ArchiveSize();

}  // namespace SkinPackage
