/*
 * Checks how the config's documentMode and gpuRendering elements become the feature values the
 * shell writes, and how a program's file name is taken from its path. Each case parses its
 * elements as a whole config, then compares ChosenFeatureValues with the expected list. That list
 * puts browser emulation before GPU rendering whatever order the markup uses.
 */
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "config/client_config.h"
#include "windows/core/feature_settings.h"

namespace {

// Builds a fresh record from the given children alone, wrapped in a microClient root, so no case
// sees another's settings.
CMicroClientConfig Read(const std::string& children) {
    CConfigMarkup reader;
    reader.LoadFromString("<microClient>" + children + "</microClient>");
    CMicroClientConfig record;
    reader.FillClientConfig(&record);
    return record;
}

}  // namespace

TEST_CASE("the settings choose the document mode and GPU rendering, each only where given") {
    struct Case {
        const char* children;
        std::vector<FeatureValue> values;
    };
    // A gpuRendering value that is not a number, such as "yes", drops only that entry. A document
    // mode of 11 gives nothing at all, while 7000 and 8888 are kept.
    const Case cases[] = {
        {"", {}},
        {"<documentMode value=\"11001\"/><gpuRendering value=\"1\"/>",
         {{kBrowserEmulationFeature, 11001}, {kGpuRenderingFeature, 1}}},
        {"<gpuRendering value=\"0\"/><documentMode value=\"7000\"/>",
         {{kBrowserEmulationFeature, 7000}, {kGpuRenderingFeature, 0}}},
        {"<documentMode value=\"8888\"/>", {{kBrowserEmulationFeature, 8888}}},
        {"<documentMode value=\"10001\"/><gpuRendering value=\"yes\"/>", {{kBrowserEmulationFeature, 10001}}},
        {"<gpuRendering value=\"0\"/>", {{kGpuRenderingFeature, 0}}},
        {"<documentMode value=\"11\"/>", {}},
    };
    for (const Case& c : cases) {
        CAPTURE(std::string(c.children));
        CHECK(ChosenFeatureValues(Read(c.children)) == c.values);
    }
    // Every document mode is written as its number.
    for (const wchar_t* const* mode = kDocumentModes; *mode != nullptr; ++mode) {
        // kDocumentModes ends with a null pointer. Each entry, fed back as markup, must give
        // exactly one value whose decimal text is the entry itself.
        const std::wstring value = *mode;
        const std::vector<FeatureValue> values =
            ChosenFeatureValues(Read("<documentMode value=\"" + std::string(value.begin(), value.end()) + "\"/>"));
        REQUIRE(values.size() == 1);
        CHECK(std::to_wstring(values[0].value) == value);
    }
}

TEST_CASE("the program's name for its features is the file name of its path") {
    // Backslash and slash both count as separators, and only the text after the last one is kept.
    // A path ending in a separator, or an empty path, gives an empty name, and a bare name comes
    // back whole.
    CHECK(ProgramFileName(L"C:\\Games\\Vantrel\\MicroClient.exe") == L"MicroClient.exe");
    CHECK(ProgramFileName(L"Z:/work/build/MyGame.EXE") == L"MyGame.EXE");
    CHECK(ProgramFileName(L"\\\\?\\C:\\a b\\My Game.exe") == L"My Game.exe");
    CHECK(ProgramFileName(L"MicroClient.exe") == L"MicroClient.exe");
    CHECK(ProgramFileName(L"C:\\Games\\") == L"");
    CHECK(ProgramFileName(L"") == L"");
}
