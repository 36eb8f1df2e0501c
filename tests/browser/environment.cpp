// The run of the browser control tests: the hosted WebBrowser needs OLE on
// this thread for the whole run.
#include <windows.h>

#include "tests/support/ole_session.h"
#include "tests/support/test_main.h"

namespace {

class BrowserTestEnvironment : public testsupport::TestEnvironment {
public:
    bool Start(int, char**, int& exitCode) override {
        exitCode = 2;
        return m_ole.Initialized();
    }

private:
    testsupport::OleSession m_ole;
};

}  // namespace

MC_TEST_ENVIRONMENT(BrowserTestEnvironment)
