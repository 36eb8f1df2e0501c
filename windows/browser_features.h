// What start-up sets up for the WebBrowser control before the first browser
// exists: no navigation sounds for this process (the control would play
// Explorer's click at every navigation, reload and retry), and the features
// the operator chose in the settings (windows/core/feature_settings.h),
// written for this program's file name in the player's part of the registry
// where they are not there already. Settings without them write nothing and
// delete nothing. A failure is ignored: the shell runs with the control's
// defaults.
#pragma once

#include <windows.h>

#include <string>

#include "windows/core/feature_settings.h"

class CMicroClientConfig;

// The feature values under HKEY_CURRENT_USER\<kFeatureControlKey>; the
// place a test counts the writes.
class FeatureControlValues {
public:
    virtual ~FeatureControlValues() = default;
    // The DWORD value `program` of the feature; false when there is none
    // (or it is no DWORD).
    virtual bool Read(const wchar_t* feature, const std::wstring& program, DWORD& value) const;
    // Sets it, creating the feature's key if need be; false when that failed.
    virtual bool Write(const wchar_t* feature, const std::wstring& program, DWORD value);
};

// Writes each value the settings choose that `values` does not hold as it is.
void WriteChosenFeatures(const CMicroClientConfig& config, const std::wstring& program,
                         FeatureControlValues& values);

// Start-up, before the first browser: navigation sounds off for this
// process, then the chosen features for the running program's file name.
void PrepareBrowserFeatures(const CMicroClientConfig& config);
