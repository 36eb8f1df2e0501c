// The real shell with launch blocks of several shapes appended: it starts,
// shows its login window without the unreadable-file message, and closes
// cleanly. The well-formed block is written by mc-pack itself.
#include <doctest/doctest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/system_driver.h"
#include "toolkit/core/pe_image.h"
#include "tools/pack/pack.h"

using namespace systest;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

const wchar_t kShell[] = MC_SHELL_EXE;
const wchar_t kWorkDir[] = MC_WORK_DIR;

// The shell as linked: its file up to the image data end, whatever the build appended.
Bytes UnstampedShell() {
    Bytes file = ReadFileBytes(kShell);
    PeImageInfo info;
    REQUIRE(ReadPeImage(file.data(), file.size(), info) == PeStatus::Ok);
    file.resize(info.dataEnd);
    return file;
}

// True when the process shows a box captioned "提示" within the wait.
bool ShowsNotice(const Process& shell, DWORD waitMs) {
    HWND box = WaitMessageBox(shell.Id(), waitMs);
    return box != nullptr && WindowText(box) == L"提示";
}

}  // namespace

TEST_CASE("the shell starts and closes with launch blocks of every shape") {
    fs::create_directories(kWorkDir);
    const Bytes linked = UnstampedShell();
    const fs::path unstamped = fs::path(kWorkDir) / "unstamped.exe";
    WriteFileBytes(unstamped, linked);

    struct Case {
        const char* name;
        bool stampWithTool;
        std::string appended;  // when not stamped with the tool
    };
    const Case cases[] = {
        {"stamped by mc-pack", true, ""},
        {"nothing appended", false, ""},
        {"one address and no bar", false, std::string("about:blank") + '\0'},
        {"no zero byte in the first 256 bytes", false, std::string(300, 'z')},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const Case& c = cases[i];
        CAPTURE(c.name);
        const fs::path exe = fs::path(kWorkDir) / ("shell" + std::to_string(i) + ".exe");
        if (c.stampWithTool) {
            std::ostringstream out, err;
            const PackExit exit = RunPack({"stamp", "--login", "about:blank", "--service", "about:blank", "-o",
                                           exe.string(), unstamped.string()},
                                          out, err);
            REQUIRE_MESSAGE(exit == PackExit::Ok, err.str());
        } else {
            Bytes file = linked;
            file.insert(file.end(), c.appended.begin(), c.appended.end());
            WriteFileBytes(exe, file);
        }

        Process shell;
        REQUIRE(shell.Start(exe.wstring()));
        HWND login = WaitWindow(shell.Id(), L"qelvo", L"Vantrel");
        REQUIRE(login != nullptr);
        CHECK_FALSE(ShowsNotice(shell, 1500));
        ::PostMessageW(login, WM_CLOSE, 1, 0);
        CHECK(shell.WaitExit() == 0);
    }
}
