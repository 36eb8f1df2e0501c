// What the real shell sets up for the WebBrowser control before its first
// browser exists: the control's navigation sounds off for its process (the
// stand-in browser records what the process answers as it is made), and the
// document mode and GPU rendering its settings choose, written for its own
// file name in the player's part of the registry and read back here.
#include <doctest/doctest.h>

#include <windows.h>
#include <urlmon.h>

#include <string>
#include <vector>

#include "tests/support/started_shell.h"
#include "tests/support/system_driver.h"

using namespace systest;

namespace {

// Built with settings choosing documentMode 9000 and gpuRendering 1.
const wchar_t kFeaturesShell[] = MC_FEATURES_SHELL_EXE;
const wchar_t kFeaturesName[] = MC_FEATURES_SHELL_NAME;
// Built with settings that choose neither.
const wchar_t kPlainShell[] = MC_PLAIN_SHELL_EXE;
const wchar_t kPlainName[] = MC_PLAIN_SHELL_NAME;
// Stamped with a login page holding the keyword, for a game window.
const wchar_t kGameNavigation[] = L"http://127.0.0.1:9/start?client=pc&server=1";

const wchar_t kFeatureControl[] = L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl";
const wchar_t kEmulation[] = L"FEATURE_BROWSER_EMULATION";
const wchar_t kGpu[] = L"FEATURE_GPU_RENDERING";

std::wstring KeyOf(const wchar_t* feature) { return std::wstring(kFeatureControl) + L"\\" + feature; }

// The DWORD value `name` of a feature: -1 when there is none, -2 when it is no DWORD.
long long ValueOf(const wchar_t* feature, const wchar_t* name) {
    DWORD type = 0;
    if (::RegGetValueW(HKEY_CURRENT_USER, KeyOf(feature).c_str(), name, RRF_RT_ANY, &type, nullptr, nullptr) !=
        ERROR_SUCCESS) {
        return -1;
    }
    DWORD value = 0, size = sizeof(value);
    if (type != REG_DWORD || ::RegGetValueW(HKEY_CURRENT_USER, KeyOf(feature).c_str(), name, RRF_RT_REG_DWORD,
                                            nullptr, &value, &size) != ERROR_SUCCESS) {
        return -2;
    }
    return value;
}

void DeleteValues(const wchar_t* name) {
    for (const wchar_t* feature : {kEmulation, kGpu})
        ::RegDeleteKeyValueW(HKEY_CURRENT_USER, KeyOf(feature).c_str(), name);
}

// The features (subkeys of FeatureControl) that hold a value named `name`.
std::vector<std::wstring> FeaturesNaming(const wchar_t* name) {
    std::vector<std::wstring> features;
    HKEY root = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kFeatureControl, 0, KEY_READ, &root) != ERROR_SUCCESS) return features;
    wchar_t feature[256];
    for (DWORD i = 0;; ++i) {
        DWORD length = 256;
        if (::RegEnumKeyExW(root, i, feature, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        if (::RegGetValueW(root, feature, name, RRF_RT_ANY, nullptr, nullptr, nullptr) == ERROR_SUCCESS)
            features.emplace_back(feature);
    }
    ::RegCloseKey(root);
    return features;
}

// A shell whose login page frame has made its browser, which start-up
// does only after it has set up the control's features.
struct ShellWithBrowser : StartedShell {
    HWND page = nullptr;
    explicit ShellWithBrowser(const wchar_t* exe) : StartedShell(exe, false) {
        page = WaitStandIn(frame);
        REQUIRE(page != nullptr);
    }
    ~ShellWithBrowser() {
        ::PostMessageW(login, WM_CLOSE, 1, 0);
        CHECK(process.WaitExit() == 0);
    }
};

long SoundsOffAnswer(HWND page) {
    standin::Calls calls;
    REQUIRE(standin::ReadCalls(page, calls));
    return calls.soundsOff;
}

}  // namespace

TEST_CASE("the navigation sounds are off for the shell's process before its first browser is made") {
    // A process that has not turned them off is answered S_FALSE.
    CHECK(::CoInternetIsFeatureEnabled(FEATURE_DISABLE_NAVIGATION_SOUNDS, GET_FEATURE_FROM_PROCESS) == S_FALSE);
    ShellWithBrowser shell(kFeaturesShell);
    CHECK(SoundsOffAnswer(shell.page) == S_OK);
    // And for the game window's browser.
    HWND game = HandOffThroughPage(shell.process, kGameNavigation);
    REQUIRE(game != nullptr);
    HWND gamePage = WaitStandIn(game);
    REQUIRE(gamePage != nullptr);
    CHECK(SoundsOffAnswer(gamePage) == S_OK);
}

TEST_CASE("settings with a document mode and GPU rendering write exactly those two values for the program's name") {
    DeleteValues(kFeaturesName);
    // A value of another document mode, from an earlier build, is replaced.
    const DWORD earlier = 7000;
    REQUIRE(::RegSetKeyValueW(HKEY_CURRENT_USER, KeyOf(kEmulation).c_str(), kFeaturesName, REG_DWORD, &earlier,
                              sizeof(earlier)) == ERROR_SUCCESS);
    {
        ShellWithBrowser shell(kFeaturesShell);
        CHECK(ValueOf(kEmulation, kFeaturesName) == 9000);
        CHECK(ValueOf(kGpu, kFeaturesName) == 1);
        CHECK(FeaturesNaming(kFeaturesName) == std::vector<std::wstring>{kEmulation, kGpu});
    }
    // A second start finds them as chosen and leaves them.
    {
        ShellWithBrowser shell(kFeaturesShell);
        CHECK(ValueOf(kEmulation, kFeaturesName) == 9000);
        CHECK(ValueOf(kGpu, kFeaturesName) == 1);
    }
    DeleteValues(kFeaturesName);
}

TEST_CASE("settings without them write nothing for the program's name, and delete nothing") {
    DeleteValues(kPlainName);
    {
        ShellWithBrowser shell(kPlainShell);
        CHECK(FeaturesNaming(kPlainName).empty());
    }
    // What an earlier build wrote stays.
    const DWORD earlier = 11001;
    REQUIRE(::RegSetKeyValueW(HKEY_CURRENT_USER, KeyOf(kEmulation).c_str(), kPlainName, REG_DWORD, &earlier,
                              sizeof(earlier)) == ERROR_SUCCESS);
    {
        ShellWithBrowser shell(kPlainShell);
        CHECK(ValueOf(kEmulation, kPlainName) == 11001);
        CHECK(FeaturesNaming(kPlainName) == std::vector<std::wstring>{kEmulation});
    }
    DeleteValues(kPlainName);
}
