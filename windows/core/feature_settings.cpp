/*
 * Turns the documentMode and gpuRendering settings into feature values, and finds the file name
 * the control looks values up by.
 */
#include "windows/core/feature_settings.h"

#include <cwchar>

#include "config/client_config.h"

bool FeatureValue::operator==(const FeatureValue& other) const {
    // Compares the feature names' text, not their pointers.
    return std::wcscmp(feature, other.feature) == 0 && value == other.value;
}

std::vector<FeatureValue> ChosenFeatureValues(const CMicroClientConfig& config) {
    // The record holds only the choices' own values (decimal numbers), or nothing.
    std::vector<FeatureValue> values;
    if (!config.GetDocumentMode().IsEmpty())
        values.push_back({kBrowserEmulationFeature,
                          static_cast<uint32_t>(std::wcstoul(config.GetDocumentMode().GetData(), nullptr, 10))});
    if (!config.GetGpuRendering().IsEmpty())
        values.push_back({kGpuRenderingFeature, config.GetGpuRendering() == L"1" ? 1u : 0u});
    return values;
}

std::wstring ProgramFileName(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    // For example, "C:\Games\shell.exe" gives "shell.exe"; a path with no slash is returned whole.
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}
