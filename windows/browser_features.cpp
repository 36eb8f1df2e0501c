/*
 * Prepares the WebBrowser control at start-up: navigation sounds are turned off for this process
 * only, then each feature value the settings choose is written under HKCU for the running
 * program's file name. A value is written only when the one already there differs. Read and Write
 * are virtual, so a test can count the writes.
 */
#include "windows/browser_features.h"

#include <urlmon.h>

#include <vector>

#include "config/client_config.h"

namespace {

// The longest path Windows gives a module (extended-length paths).
constexpr DWORD kMaxModulePath = 32768;

std::wstring FeatureKey(const wchar_t* feature) { return std::wstring(kFeatureControlKey) + L"\\" + feature; }

// The running program's path, whole however long; empty when Windows gives none.
std::wstring ProgramPath() {
    // GetModuleFileNameW returns the full buffer size when it truncates the path. For a
    // 300-character path, the 260-character try returns 260, and the 520-character try returns
    // 300, which is kept.
    for (DWORD size = MAX_PATH; size <= kMaxModulePath; size *= 2) {
        std::vector<wchar_t> buffer(size);
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), size);
        if (length == 0) return std::wstring();
        if (length < size) return std::wstring(buffer.data(), length);
    }
    return std::wstring();
}

}  // namespace

bool FeatureControlValues::Read(const wchar_t* feature, const std::wstring& program, DWORD& value) const {
    DWORD size = sizeof(value);
    // RRF_RT_REG_DWORD makes a value of another type fail the read.
    return ::RegGetValueW(HKEY_CURRENT_USER, FeatureKey(feature).c_str(), program.c_str(), RRF_RT_REG_DWORD,
                          nullptr, &value, &size) == ERROR_SUCCESS;
}

bool FeatureControlValues::Write(const wchar_t* feature, const std::wstring& program, DWORD value) {
    return ::RegSetKeyValueW(HKEY_CURRENT_USER, FeatureKey(feature).c_str(), program.c_str(), REG_DWORD, &value,
                             sizeof(value)) == ERROR_SUCCESS;
}

void WriteChosenFeatures(const CMicroClientConfig& config, const std::wstring& program,
                         FeatureControlValues& values) {
    for (const FeatureValue& chosen : ChosenFeatureValues(config)) {
        DWORD held = 0;
        // A value that already matches is skipped, so later start-ups write nothing.
        if (values.Read(chosen.feature, program, held) && held == chosen.value) continue;
        values.Write(chosen.feature, program, chosen.value);
    }
}

void PrepareBrowserFeatures(const CMicroClientConfig& config) {
    // For this process only: nothing is written anywhere.
    ::CoInternetSetFeatureEnabled(FEATURE_DISABLE_NAVIGATION_SOUNDS, SET_FEATURE_ON_PROCESS, TRUE);
    // Without any choices, the program path is never looked up.
    if (ChosenFeatureValues(config).empty()) return;
    const std::wstring program = ProgramFileName(ProgramPath());
    // Without a file name there is nothing to write the values under.
    if (program.empty()) return;
    FeatureControlValues values;
    WriteChosenFeatures(config, program, values);
}
