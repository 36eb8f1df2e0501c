// The run of the Win32 toolkit tests: the program's own module serves the
// toolkit, and every wait pumps as the toolkit's message loop does. Besides
// the doctest suite the program has child modes, in which a test starts this
// program again to watch a window creation that ends or shapes the whole
// process.
#include <windows.h>

#include <cstring>

#include "tests/support/message_pump.h"
#include "tests/support/test_main.h"
#include "tests/win32/child_modes.h"
#include "toolkit/win32/paint_manager.h"

namespace {

class Win32TestEnvironment : public testsupport::TestEnvironment {
public:
    bool Start(int argc, char** argv, int& exitCode) override {
        CPaintManagerUI::SetInstance(::GetModuleHandleW(nullptr));
        testsupport::SetMessageFilter(&CPaintManagerUI::TranslateMessage);
        if (argc >= 2 && std::strncmp(argv[1], kChildModePrefix, std::strlen(kChildModePrefix)) == 0) {
            exitCode = RunChildMode(argv[1]);
            return false;
        }
        return true;
    }
};

}  // namespace

MC_TEST_ENVIRONMENT(Win32TestEnvironment)
