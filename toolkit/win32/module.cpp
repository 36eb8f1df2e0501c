/*
 * Keeps the program instance, an optional resource module and a resource path in file-level state;
 * asking for the resource module gives the instance while none is set.
 */
#include "toolkit/win32/module.h"

namespace {

HINSTANCE g_instance = nullptr;
HINSTANCE g_resourceDll = nullptr;

// A function-local static, made on first use.
CUIString& ResourcePath() {
    static CUIString path;
    return path;
}

}  // namespace

namespace UIModule {

void SetInstance(HINSTANCE instance) { g_instance = instance; }
HINSTANCE GetInstance() { return g_instance; }
void SetResourceDll(HINSTANCE module) { g_resourceDll = module; }
HINSTANCE GetResourceDll() { return g_resourceDll != nullptr ? g_resourceDll : g_instance; }
void SetResourcePath(const wchar_t* path) { ResourcePath() = path; }
const CUIString& GetResourcePath() { return ResourcePath(); }

}  // namespace UIModule
