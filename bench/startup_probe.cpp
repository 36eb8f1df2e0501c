// Start-up probe of the benchmark builds: the start-up hooks of the shell
// (app/startup_hooks.h), linked in place of the shell's own, which do
// nothing. The program marks its entry, and once its first window has been
// shown it paints that window, then writes the time from entry to the end of
// that paint and its private bytes to the file named by the environment
// variable MC_BENCH_STARTUP_FILE, and closes the window so that the program
// ends the way it always does.
#include "app/startup_hooks.h"

#include <cstddef>
#include <cstdio>

namespace {

LARGE_INTEGER g_entry = {};

}  // namespace

// Private bytes: the committed memory of the process that is its own (not
// mapped from a file or an image), summed over the whole address space.
// Walking the address space works the same on Windows and under Wine.
static size_t PrivateBytes() {
    size_t total = 0;
    MEMORY_BASIC_INFORMATION region = {};
    const char* address = nullptr;
    while (::VirtualQuery(address, &region, sizeof(region)) == sizeof(region)) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
        const char* next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
        if (next <= address) break;   // the end of the address space
        address = next;
    }
    return total;
}

namespace StartupHooks {

void OnEntry() { ::QueryPerformanceCounter(&g_entry); }

// Paints `window` now (its first paint: nothing has run the message loop
// yet), then records and closes it.
void OnFirstShow(HWND window) {
    ::UpdateWindow(window);
    LARGE_INTEGER now = {}, frequency = {};
    ::QueryPerformanceCounter(&now);
    ::QueryPerformanceFrequency(&frequency);
    const double seconds = double(now.QuadPart - g_entry.QuadPart) / double(frequency.QuadPart);

    const size_t privateBytes = PrivateBytes();

    char path[MAX_PATH] = {};
    const DWORD length = ::GetEnvironmentVariableA("MC_BENCH_STARTUP_FILE", path, MAX_PATH);
    if (length > 0 && length < MAX_PATH) {
        if (FILE* out = std::fopen(path, "w")) {
            std::fprintf(out, "seconds %.9f\nprivate_bytes %lu\n", seconds,
                         static_cast<unsigned long>(privateBytes));
            std::fclose(out);
        }
    }
    ::PostMessageW(window, WM_CLOSE, 0, 0);
}

}  // namespace StartupHooks
