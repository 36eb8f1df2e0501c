// The skin package kept in the program's resources: copied once per process
// into a buffer that stays valid until the process ends, because the
// process-wide archive reads it in place.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace SkinPackage {

// The resource type of the skin package.
constexpr const wchar_t* kResourceType = L"ZIPRES";

// Copies resource `id` of type "ZIPRES" from `module` unless a package was
// copied before. False when there is none afterwards: the resource is
// missing, cannot be loaded or is empty (a later call looks again).
bool Load(HINSTANCE module, UINT id);

const uint8_t* Data();
size_t Size();

}  // namespace SkinPackage
