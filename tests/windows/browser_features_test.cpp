// The features start-up sets for the WebBrowser control, in process: the
// values the settings choose are written to the player's part of the
// registry under the program's file name, each only where it is not there
// as chosen; the writes are counted through the registry's holder.
#include <doctest/doctest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "config/client_config.h"
#include "windows/browser_features.h"

namespace {

// A name no program of the test prefix has.
const std::wstring kProgram = L"mc-features-test.exe";
const wchar_t* const kFeatures[] = {kBrowserEmulationFeature, kGpuRenderingFeature};

std::wstring KeyOf(const wchar_t* feature) { return std::wstring(kFeatureControlKey) + L"\\" + feature; }

// The registry's values, with each write counted.
class CountedValues : public FeatureControlValues {
public:
    bool Write(const wchar_t* feature, const std::wstring& program, DWORD value) override {
        writes.push_back(std::wstring(feature) + L"=" + std::to_wstring(value));
        return FeatureControlValues::Write(feature, program, value);
    }
    std::vector<std::wstring> writes;
};

void DeleteValues() {
    for (const wchar_t* feature : kFeatures)
        ::RegDeleteKeyValueW(HKEY_CURRENT_USER, KeyOf(feature).c_str(), kProgram.c_str());
}

// The DWORD value of the test program's name under `feature`, or -1 when there is none.
long long ValueOf(const wchar_t* feature) {
    DWORD type = 0;
    if (::RegGetValueW(HKEY_CURRENT_USER, KeyOf(feature).c_str(), kProgram.c_str(), RRF_RT_ANY, &type, nullptr,
                       nullptr) != ERROR_SUCCESS) {
        return -1;
    }
    DWORD value = 0;
    DWORD size = sizeof(value);
    if (type != REG_DWORD || ::RegGetValueW(HKEY_CURRENT_USER, KeyOf(feature).c_str(), kProgram.c_str(),
                                            RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS) {
        return -2;
    }
    return value;
}

CMicroClientConfig Settings(const std::string& children) {
    CConfigMarkup reader;
    reader.LoadFromString("<microClient>" + children + "</microClient>");
    CMicroClientConfig record;
    reader.FillClientConfig(&record);
    return record;
}

// Deletes the test program's values before and after a test.
struct CleanValues {
    CleanValues() { DeleteValues(); }
    ~CleanValues() { DeleteValues(); }
};

}  // namespace

TEST_CASE("the chosen features are written for the program's name only where the registry does not hold them") {
    CleanValues clean;
    const CMicroClientConfig both = Settings("<documentMode value=\"9000\"/><gpuRendering value=\"1\"/>");
    struct Step {
        const char* name;
        const CMicroClientConfig& settings;
        std::vector<std::wstring> writes;
        long long emulation, gpu;   // afterwards; -1 none
    };
    const CMicroClientConfig none = Settings("");
    const CMicroClientConfig otherMode = Settings("<documentMode value=\"11001\"/><gpuRendering value=\"1\"/>");
    const CMicroClientConfig gpuOff = Settings("<gpuRendering value=\"0\"/>");
    const Step steps[] = {
        {"settings without the features write nothing", none, {}, -1, -1},
        {"a first start writes both", both, {L"FEATURE_BROWSER_EMULATION=9000", L"FEATURE_GPU_RENDERING=1"}, 9000, 1},
        {"a second start with the same values writes nothing", both, {}, 9000, 1},
        {"another document mode writes that value alone", otherMode, {L"FEATURE_BROWSER_EMULATION=11001"}, 11001, 1},
        {"GPU rendering turned off, the document mode left out", gpuOff, {L"FEATURE_GPU_RENDERING=0"}, 11001, 0},
        {"settings without the features delete nothing", none, {}, 11001, 0},
    };
    for (const Step& step : steps) {
        CAPTURE(std::string(step.name));
        CountedValues values;
        WriteChosenFeatures(step.settings, kProgram, values);
        CHECK(values.writes == step.writes);
        CHECK(ValueOf(kBrowserEmulationFeature) == step.emulation);
        CHECK(ValueOf(kGpuRenderingFeature) == step.gpu);
    }
}

TEST_CASE("a value of the program's name that is no DWORD is replaced by the chosen one") {
    CleanValues clean;
    const std::wstring text = L"9000";
    REQUIRE(::RegSetKeyValueW(HKEY_CURRENT_USER, KeyOf(kBrowserEmulationFeature).c_str(), kProgram.c_str(), REG_SZ,
                              text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS);
    REQUIRE(ValueOf(kBrowserEmulationFeature) == -2);
    CountedValues values;
    WriteChosenFeatures(Settings("<documentMode value=\"9000\"/>"), kProgram, values);
    CHECK(values.writes == std::vector<std::wstring>{L"FEATURE_BROWSER_EMULATION=9000"});
    CHECK(ValueOf(kBrowserEmulationFeature) == 9000);
}
