// The resource rewrite on the shells the Windows builds make, both kinds:
// read, write and read again gives the same resources, and branding one
// resource leaves every other resource, every other section and the launch
// block as they were. The shells' paths come from the environment
// (MC_BUILT_SHELL_WIN32, MC_BUILT_SHELL_WIN64); a shell not built yet is
// reported and its checks are left out.
#include <doctest/doctest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/pack/pack_fixture.h"
#include "tests/support/files.h"
#include "toolkit/core/byte_view.h"
#include "tools/pack/pe_resources.h"
#include "tools/pack/resource_section.h"

namespace fs = std::filesystem;
using namespace packtest;
using testsupport::ReadFileBytes;
using testsupport::WriteFileText;

namespace {

struct BuiltShell {
    const char* variable;
    PeKind kind;
};

const BuiltShell kBuiltShells[] = {{"MC_BUILT_SHELL_WIN32", PeKind::Pe32}, {"MC_BUILT_SHELL_WIN64", PeKind::Pe32Plus}};

// The shell's path, or "" (with a message ctest reads as a skip) when it is not there.
std::string BuiltShellPath(const BuiltShell& shell) {
    const char* path = std::getenv(shell.variable);
    if (path == nullptr || !fs::is_regular_file(path)) {
        MESSAGE("no built shell at " << (path != nullptr ? path : shell.variable) << "; build that preset first");
        return std::string();
    }
    return path;
}

bool SameResource(const Resource& a, const Resource& b) {
    return a.type == b.type && a.name == b.name && a.language == b.language && a.codePage == b.codePage &&
           a.data == b.data;
}

}  // namespace

TEST_SUITE("built shells") {

TEST_CASE("a built shell's resources read, written and read again are the same tree") {
    for (const BuiltShell& shell : kBuiltShells) {
        const std::string path = BuiltShellPath(shell);
        if (path.empty()) continue;
        CAPTURE(path);
        Image image;
        image.bytes = ReadFileBytes(path);
        REQUIRE(ReadPeImage(image.bytes.data(), image.bytes.size(), image.info) == PeStatus::Ok);
        CHECK(image.info.kind == shell.kind);
        const std::vector<Resource> read = ResourcesOf(image);
        // What the shell carries: its package, settings, icon, menu in Chinese, manifest, version.
        CHECK(FindResource(read, ResourceKey::Name(u"ZIPRES"), ResourceKey::Number(101)) != nullptr);
        CHECK(FindResource(read, ResourceKey::Name(u"XML"), ResourceKey::Number(104)) != nullptr);
        CHECK(FindResource(read, ResourceKey::Number(restype::kGroupIcon), ResourceKey::Number(103)) != nullptr);
        CHECK(FindResource(read, ResourceKey::Number(restype::kMenu), ResourceKey::Number(105), 2052) != nullptr);
        CHECK(FindResource(read, ResourceKey::Number(restype::kVersion), ResourceKey::Number(1)) != nullptr);

        Image rewritten;
        std::string why;
        const Bytes linked(image.bytes.begin(), image.bytes.begin() + image.info.dataEnd);
        REQUIRE_MESSAGE(ReplaceResourceSection(linked, image.info, read, rewritten.bytes, why), why);
        REQUIRE(ReadPeImage(rewritten.bytes.data(), rewritten.bytes.size(), rewritten.info) == PeStatus::Ok);
        const std::vector<Resource> again = ResourcesOf(rewritten);
        REQUIRE(again.size() == read.size());
        for (size_t i = 0; i < read.size(); ++i) CHECK(SameResource(again[i], read[i]));
    }
}

TEST_CASE("branding a built shell's settings keeps every other resource, section and the launch block") {
    for (const BuiltShell& shell : kBuiltShells) {
        const std::string path = BuiltShellPath(shell);
        if (path.empty()) continue;
        CAPTURE(path);
        TempDir dir;
        const std::string settings = dir / "settings.xml", output = dir / "branded.exe";
        const std::string text =
            "<microClient><loginFrameSize value=\"640,400\"/><loginWebRect value=\"0,0,640,400\"/>"
            "<miniRect value=\"600,4,615,19\"/><closeRect value=\"620,4,635,19\"/><loginURL value=\"\"/>"
            "<playGamekeyWord value=\"client=pc\"/><clientName value=\"Branded\"/></microClient>";
        REQUIRE(WriteFileText(settings, text));
        const Run run = Pack({"brand", "--settings", settings, "-o", output, path});
        INFO(run.err);
        REQUIRE(run.exit == PackExit::Ok);

        Image original, branded;
        original.bytes = ReadFileBytes(path);
        branded.bytes = ReadFileBytes(output);
        REQUIRE(ReadPeImage(original.bytes.data(), original.bytes.size(), original.info) == PeStatus::Ok);
        REQUIRE(ReadPeImage(branded.bytes.data(), branded.bytes.size(), branded.info) == PeStatus::Ok);

        const std::vector<Resource> before = ResourcesOf(original);
        const std::vector<Resource> after = ResourcesOf(branded);
        REQUIRE(after.size() == before.size());
        for (const Resource& resource : before) {
            const Resource* now = FindResource(after, resource.type, resource.name, resource.language);
            REQUIRE(now != nullptr);
            if (resource.type == ResourceKey::Name(u"XML")) CHECK(std::string(now->data.begin(), now->data.end()) == text);
            else CHECK(now->data == resource.data);
        }
        // Every section other than the resources' keeps its address and bytes.
        const PeSection* oldResources = nullptr;
        for (const PeSection& section : original.info.sections) {
            if (section.virtualAddress == original.info.resourceRva) {
                oldResources = &section;
                continue;
            }
            CAPTURE(section.name);
            CHECK(SectionBytes(branded, section.virtualAddress) == SectionBytes(original, section.virtualAddress));
        }
        REQUIRE(oldResources != nullptr);
        // The launch block is carried over.
        CHECK(Bytes(branded.bytes.begin() + branded.info.dataEnd, branded.bytes.end()) ==
              Bytes(original.bytes.begin() + original.info.dataEnd, original.bytes.end()));
        // No dead copy: the file lost the old resources' bytes and holds the new ones once.
        const PeSection& last = branded.info.sections.back();
        const int64_t change = static_cast<int64_t>(branded.bytes.size()) - static_cast<int64_t>(original.bytes.size());
        REQUIRE(branded.info.resourceRva == last.virtualAddress);
        const int64_t resourcesChange = static_cast<int64_t>(last.rawSize) - static_cast<int64_t>(oldResources->rawSize);
        CHECK(change == resourcesChange);
        CHECK(branded.info.sizeOfImage ==
              (last.virtualAddress + last.virtualSize + branded.info.sectionAlignment - 1) /
                  branded.info.sectionAlignment * branded.info.sectionAlignment);
        const uint64_t checksumAt = branded.info.OptionalHeaderOffset() + pe::kCheckSumOffset;
        CHECK(LoadLe32(branded.bytes.data() + checksumAt) == PeChecksum(branded.bytes, checksumAt));

        // show reads the settings as the shell will.
        const Run shown = Pack({"show", output});
        CHECK(shown.out.find("loginFrameSize: 640, 400") != std::string::npos);
        CHECK(shown.out.find("clientName: \"Branded\"") != std::string::npos);
    }
}

}  // TEST_SUITE
