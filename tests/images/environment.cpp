// The run of the image tests: the program's own module serves the toolkit's
// resources, and the test package is the process-wide skin archive.
#include <windows.h>

#include "tests/images/fixtures.h"
#include "tests/support/test_main.h"
#include "toolkit/win32/paint_manager.h"

namespace {

class ImageTestEnvironment : public testsupport::TestEnvironment {
public:
    bool Start(int, char**, int&) override {
        CPaintManagerUI::SetInstance(::GetModuleHandleW(nullptr));
        OpenTestPackage();
        return true;
    }
};

}  // namespace

MC_TEST_ENVIRONMENT(ImageTestEnvironment)
