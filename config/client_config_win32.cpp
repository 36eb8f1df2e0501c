/*
 * Loads the "xml" resource of the given id from the reader's module into the markup. It returns
 * quietly, leaving the reader empty, when finding, loading or locking the resource fails.
 */
#include <windows.h>

#include "config/client_config.h"

void CConfigMarkup::LoadConfigResource(unsigned int id) {
    const auto module = static_cast<HMODULE>(m_resourceModule);
    HRSRC resource = ::FindResourceW(module, MAKEINTRESOURCEW(id), L"xml");
    if (resource == nullptr) return;
    HGLOBAL loaded = ::LoadResource(module, resource);
    if (loaded == nullptr) return;
    const DWORD size = ::SizeofResource(module, resource);
    const void* bytes = ::LockResource(loaded);
    if (bytes == nullptr) return;
    LoadFromMem(static_cast<const uint8_t*>(bytes), size, 0);
}
