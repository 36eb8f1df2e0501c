// Start-up of the real shell: the single-instance guard and the login window.
#include <doctest/doctest.h>

#include <string>

#include "tests/support/system_driver.h"
#include "tests/system/closed_in_creation.h"

using namespace systest;

namespace {

const wchar_t kShell[] = MC_SHELL_EXE;
const wchar_t kOtherShell[] = MC_OTHER_SHELL_EXE;   // built with another clientName
// Its start-up hooks close the login window while it is being created.
const wchar_t kClosedInCreationShell[] = MC_CLOSED_IN_CREATION_SHELL_EXE;

// Starts a shell and waits for its login window.
HWND StartShell(Process& shell, const wchar_t* exe, const std::wstring& arguments = L"", int show = -1) {
    REQUIRE(shell.Start(exe, arguments, show));
    HWND login = WaitWindow(shell.Id(), L"qelvo", L"Vantrel");
    REQUIRE(login != nullptr);
    return login;
}

// Closes the login window as the player would and expects a clean exit.
void CloseShell(Process& shell, HWND login) {
    ::PostMessageW(login, WM_CLOSE, 1, 0);
    // Expects exit code 0 after the posted close, so a shell that crashes or reports an error
    // while closing fails the test here.
    CHECK(shell.WaitExit() == 0);
}

}  // namespace

TEST_CASE("a second copy for the same client title is refused with a message") {
    Process first;
    HWND login = StartShell(first, kShell);

    Process second;
    REQUIRE(second.Start(kShell));
    // The box is looked up by the second copy's process id, so a box shown by the first copy would
    // not satisfy this wait.
    HWND box = WaitMessageBox(second.Id());
    REQUIRE(box != nullptr);
    CHECK(WindowText(box) == L"提示");
    CHECK(MessageBoxText(box) == L"微端已经运行了。");
    // The refused copy shows nothing but the message.
    CHECK(FindWindows(second.Id(), L"qelvo").empty());
    // Pressing OK is what lets the refused copy finish; it must then exit with code 0 rather than
    // stay running.
    CHECK(PressDialogButton(box, IDOK));
    CHECK(second.WaitExit() == 0);

    // The refused start must leave the first copy running with its login window still visible.
    CHECK(first.IsRunning());
    CHECK(::IsWindowVisible(login));
    CloseShell(first, login);
}

TEST_CASE("copies with different client titles run side by side") {
    Process first;
    HWND login = StartShell(first, kShell);
    Process other;
    HWND otherLogin = StartShell(other, kOtherShell);
    // The title is fixed whatever the settings call the client.
    CHECK(WindowText(otherLogin) == L"Vantrel");
    // #32770 is the system dialog class, so an empty list means the second copy showed no refusal
    // box.
    CHECK(FindWindows(other.Id(), L"#32770").empty());
    CloseShell(other, otherLogin);
    CloseShell(first, login);
}

// The first copy's guard must be gone once it has exited, so a fresh start meets no refusal box.
TEST_CASE("after the first copy has closed a new copy starts normally") {
    Process first;
    HWND login = StartShell(first, kShell);
    CloseShell(first, login);

    Process next;
    HWND nextLogin = StartShell(next, kShell);
    CHECK(FindWindows(next.Id(), L"#32770").empty());
    CloseShell(next, nextLogin);
}

TEST_CASE("the login window is shown normally whatever the show command and command line") {
    const int commands[] = {SW_HIDE, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED};
    for (int command : commands) {
        CAPTURE(command);
        Process shell;
        // The unknown arguments must be ignored, and each show command must still give a plain,
        // visible window.
        HWND login = StartShell(shell, kShell, L"--anything /x", command);
        // Gives the window time to settle before its visible, minimised and maximised states are
        // read.
        Pause(300);
        CHECK(::IsWindowVisible(login));
        CHECK_FALSE(::IsIconic(login));
        CHECK_FALSE(::IsZoomed(login));
        CHECK(WindowClass(login) == L"qelvo");
        // Centred on the work area.
        RECT window = {};
        ::GetWindowRect(login, &window);
        RECT work = {};
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        // Comparing sums of edges compares doubled centres, so a tolerance of 2 allows one pixel
        // off centre; e.g. a 1235-wide window on a 0..1920 work area lies at 342..1577, giving
        // sums 1919 and 1920, a difference of 1.
        CHECK(std::abs((window.left + window.right) - (work.left + work.right)) <= 2);
        CHECK(std::abs((window.top + window.bottom) - (work.top + work.bottom)) <= 2);
        CloseShell(shell, login);
    }
}

TEST_CASE("a login window closed while it is being created ends start-up with code 0, showing nothing") {
    Process shell;
    REQUIRE(shell.Start(kClosedInCreationShell));
    // The exit code doubles as a fault code; a code not matched by the switch leaves the fault as
    // "none".
    const DWORD code = shell.WaitExit();
    std::string fault = "none";
    switch (static_cast<ClosedInCreationFault>(code)) {
        case ClosedInCreationFault::NotClosed: fault = "the login window was not closed during its creation"; break;
        case ClosedInCreationFault::Shown: fault = "the login window was shown"; break;
        case ClosedInCreationFault::LoopRan: fault = "the message loop ran"; break;
        case ClosedInCreationFault::ComHeld: fault = "COM was still initialised"; break;
        case ClosedInCreationFault::MutexHeld: fault = "the mutex still existed"; break;
        case ClosedInCreationFault::WindowLeft: fault = "a shell window was left"; break;
    }
    // Records the fault text so that a failed check below reports which step went wrong.
    CAPTURE(fault);
    CHECK(code == 0);
}
