// Runner of the browser control tests: the hosted WebBrowser needs OLE on
// this thread for the whole run.
#define DOCTEST_CONFIG_IMPLEMENT
#include <doctest/doctest.h>

#include <windows.h>
#include <ole2.h>

int main(int argc, char** argv) {
    if (FAILED(OleInitialize(nullptr))) return 2;
    int result = 0;
    {
        doctest::Context context(argc, argv);
        result = context.run();
    }
    OleUninitialize();
    return result;
}
