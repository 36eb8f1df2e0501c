// Test runner for the platform-free core: doctest's own main, with the
// wide-character classification switched to Unicode so that name rules behave
// on Linux as they do with the Windows C runtime.
#define DOCTEST_CONFIG_IMPLEMENT
#include <doctest/doctest.h>

#include <clocale>

int main(int argc, char** argv) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    doctest::Context context(argc, argv);
    return context.run();
}
