// The WebBrowser control's features that the operator may choose for the
// shell in its settings: the document mode pages are shown in
// (FEATURE_BROWSER_EMULATION, from documentMode) and drawing with the GPU
// (FEATURE_GPU_RENDERING, from gpuRendering). The control reads each from a
// DWORD value named after the program's file name under
// HKCU\Software\Microsoft\Internet Explorer\Main\FeatureControl\<feature>.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CMicroClientConfig;

// The features' keys, below HKEY_CURRENT_USER.
constexpr wchar_t kFeatureControlKey[] = L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl";
constexpr wchar_t kBrowserEmulationFeature[] = L"FEATURE_BROWSER_EMULATION";
constexpr wchar_t kGpuRenderingFeature[] = L"FEATURE_GPU_RENDERING";

struct FeatureValue {
    const wchar_t* feature;   // kBrowserEmulationFeature or kGpuRenderingFeature
    uint32_t value;
    bool operator==(const FeatureValue& other) const;
};

// The values the settings choose, documentMode's first; none for a choice
// the settings leave out.
std::vector<FeatureValue> ChosenFeatureValues(const CMicroClientConfig& config);

// The name under which the control looks up a program's features: the file
// name of the program's path, after the last "\" or "/", as it was started.
std::wstring ProgramFileName(const std::wstring& path);
