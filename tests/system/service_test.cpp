// The customer-service button of the real shell opens field 1 of the launch
// block through the shell's "open" verb. A URL scheme of the test's own is
// registered in the Wine prefix with a recorder program as its handler, so
// that what the shell opens can be read back. The shell's browsers are the
// scripted stand-in (tests/standin), whose login page navigates to the game.
#include <doctest/doctest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/system_driver.h"

using namespace systest;
using testsupport::ReadFileText;
using testsupport::WriteFileText;

namespace {

// Stamped with field 1 kServiceAddress.
const wchar_t kServiceShell[] = MC_SERVICE_SHELL_EXE;
// A navigation of the login page that holds the keyword.
const wchar_t kGameNavigation[] = L"http://127.0.0.1:9/start?client=pc&server=1";
const wchar_t kRecorder[] = MC_URL_RECORDER_EXE;
constexpr wchar_t kScheme[] = L"mcservicetest";
constexpr char kServiceAddress[] = "mcservicetest:desk?ticket=1";
constexpr char kChangedAddress[] = "mcservicetest:desk?ticket=2";
// The button's place in the game window's client area, from its right edge.
constexpr int kButtonFromRight = 135;
constexpr int kButtonSize = 27;

std::wstring TempPath(const wchar_t* name) {
    wchar_t folder[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + name;
}

bool SetKeyValue(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& value) {
    HKEY handle = nullptr;
    if (::RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const LONG result = ::RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                         static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(handle);
    return result == ERROR_SUCCESS;
}

// Registers the scheme: opening one of its addresses starts the recorder,
// which appends the address to `record`. It goes to the merged classes root:
// Wine 8 does not look up per-user classes (HKCU\Software\Classes) when it opens
// an address.
bool RegisterRecordingScheme(const std::wstring& record) {
    const std::wstring key = kScheme;
    const std::wstring command = L"\"" + std::wstring(kRecorder) + L"\" \"" + record + L"\" \"%1\"";
    return SetKeyValue(HKEY_CLASSES_ROOT, key, nullptr, L"URL:MicroClient service test") &&
           SetKeyValue(HKEY_CLASSES_ROOT, key, L"URL Protocol", L"") &&
           SetKeyValue(HKEY_CLASSES_ROOT, key + L"\\shell\\open\\command", nullptr, command);
}

void UnregisterRecordingScheme() {
    ::RegDeleteTreeW(HKEY_CLASSES_ROOT, kScheme);
}

// The addresses one per line, as the recorder writes them.
std::string Lines(const std::vector<const char*>& addresses) {
    std::string text;
    for (const char* address : addresses) text += std::string(address) + "\n";
    return text;
}

// Waits until the record holds `count` lines and returns it.
std::string WaitRecorded(const std::wstring& record, size_t count) {
    std::string text;
    for (int i = 0; i < 200; ++i) {
        text = ReadFileText(record);
        if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= count) break;
        Pause(50);
    }
    return text;
}

// Clicks the customer-service button of the game window.
void PressServiceButton(HWND game) {
    RECT rc = {};
    ::GetClientRect(game, &rc);
    const LPARAM at = MAKELPARAM(rc.right - kButtonFromRight + kButtonSize / 2, kButtonSize / 2);
    ::PostMessageW(game, WM_MOUSEMOVE, 0, at);
    ::PostMessageW(game, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageW(game, WM_LBUTTONUP, 0, at);
}

// A started shell, handed off to its game window by its login page.
HWND WaitGame(const Process& process) {
    HWND game = HandOffThroughPage(process, kGameNavigation);
    REQUIRE(game != nullptr);
    for (int i = 0; i < 200 && !::IsZoomed(game); ++i) Pause(50);
    Pause(500);
    return game;
}

// Ends a shell through its own confirmation.
void EndGame(Process& process, HWND game) {
    ::PostMessageW(game, WM_CLOSE, 0, 0);
    HWND box = WaitMessageBox(process.Id());
    REQUIRE(box != nullptr);
    CHECK(PressDialogButton(box, IDYES));
    CHECK(process.WaitExit() == 0);
}

struct RecordingScheme {
    std::wstring record = TempPath(L"mc-service-record.txt");
    RecordingScheme() {
        ::DeleteFileW(record.c_str());
        REQUIRE(RegisterRecordingScheme(record));
    }
    ~RecordingScheme() {
        UnregisterRecordingScheme();
        ::DeleteFileW(record.c_str());
    }
};

}  // namespace

TEST_CASE("kefubtn opens the customer-service address with the address's own handler") {
    RecordingScheme scheme;
    Process process;
    REQUIRE(process.Start(kServiceShell));
    HWND game = WaitGame(process);

    PressServiceButton(game);
    CHECK(WaitRecorded(scheme.record, 1) == Lines({kServiceAddress}));
    // A second press opens it again.
    PressServiceButton(game);
    CHECK(WaitRecorded(scheme.record, 2) == Lines({kServiceAddress, kServiceAddress}));
    EndGame(process, game);
}

TEST_CASE("kefubtn reads the launch block afresh at every press") {
    RecordingScheme scheme;
    // A copy of the shell that the test may replace on disk while it runs.
    const std::wstring copy = TempPath(L"mc-service-shell.exe");
    const std::wstring moved = TempPath(L"mc-service-shell.old");
    ::DeleteFileW(moved.c_str());
    std::string image = ReadFileText(kServiceShell);
    REQUIRE(WriteFileText(copy, image));

    Process process;
    REQUIRE(process.Start(copy));
    HWND game = WaitGame(process);
    PressServiceButton(game);
    CHECK(WaitRecorded(scheme.record, 1) == Lines({kServiceAddress}));

    // The running program file is moved aside and a file with another
    // field 1 put at its path: the next press opens the new address.
    const size_t at = image.find(kServiceAddress);
    REQUIRE(at != std::string::npos);
    image.replace(at, sizeof(kServiceAddress) - 1, kChangedAddress);
    REQUIRE(::MoveFileW(copy.c_str(), moved.c_str()));
    REQUIRE(WriteFileText(copy, image));

    PressServiceButton(game);
    CHECK(WaitRecorded(scheme.record, 2) == Lines({kServiceAddress, kChangedAddress}));
    EndGame(process, game);
    ::DeleteFileW(copy.c_str());
    ::DeleteFileW(moved.c_str());
}
