// Runner of the image tests: the program's own module serves the toolkit's
// resources, and the test package is the process-wide skin archive.
#define DOCTEST_CONFIG_IMPLEMENT
#include <doctest/doctest.h>

#include <windows.h>

#include "tests/images/fixtures.h"
#include "toolkit/win32/paint_manager.h"

int main(int argc, char** argv) {
    CPaintManagerUI::SetInstance(::GetModuleHandleW(nullptr));
    OpenTestPackage();
    doctest::Context context(argc, argv);
    return context.run();
}
