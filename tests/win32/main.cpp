// Runner of the Win32 toolkit tests. Besides the doctest suite it has child
// modes, in which a test starts this program again to watch a window
// creation that ends or shapes the whole process.
#define DOCTEST_CONFIG_IMPLEMENT
#include <doctest/doctest.h>

#include <windows.h>

#include <cstring>

#include "tests/win32/child_modes.h"
#include "toolkit/win32/paint_manager.h"

int main(int argc, char** argv) {
    CPaintManagerUI::SetInstance(::GetModuleHandleW(nullptr));
    if (argc >= 2 && std::strncmp(argv[1], kChildModePrefix, std::strlen(kChildModePrefix)) == 0) {
        return RunChildMode(argv[1]);
    }
    doctest::Context context(argc, argv);
    return context.run();
}
