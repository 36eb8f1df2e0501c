/*
 * Starts GDI+ once per process through its flat GdiplusStartup. The token is never kept, so GDI+
 * is never shut down.
 */
#include "toolkit/win32/gdiplus_flat.h"

namespace gdiplus {

namespace {

struct StartupInput {
    UINT32 GdiplusVersion = 1;
    void* DebugEventCallback = nullptr;
    BOOL SuppressBackgroundThread = FALSE;
    BOOL SuppressExternalCodecs = FALSE;
};

extern "C" GpStatus WINAPI GdiplusStartup(ULONG_PTR* token, const StartupInput* input, void* output);

}  // namespace

bool EnsureStarted() {
    // A function-local static runs its initialiser once, so a failed start is never retried.
    static const bool started = [] {
        ULONG_PTR token = 0;
        StartupInput input;
        return GdiplusStartup(&token, &input, nullptr) == kOk;
    }();
    return started;
}

}  // namespace gdiplus
