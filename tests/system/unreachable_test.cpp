// A login page that cannot be reached, against Wine's own browser, which
// reports a refused connection as NavigateError: the login window shows the
// shell's error panel where the page would be.
#include <doctest/doctest.h>

#include "tests/system/error_panel.h"

using namespace systest;
using namespace errorpanel;

TEST_CASE("a login page on a closed port shows the shell's panel in the login window") {
    StartedShell shell(kUnreachableShell);
    CHECK(WaitPanel(shell));
    ::PostMessageW(shell.login, WM_CLOSE, 1, 0);
    CHECK(shell.process.WaitExit() == 0);
}
