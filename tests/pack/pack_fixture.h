// What the tests of mc-pack share: a folder of their own, a command run
// in-process, and small images laid out as the linker lays out the shell.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "toolkit/core/pe_image.h"
#include "tools/pack/pe_resources.h"
#include "tools/pack/pack.h"

namespace packtest {

using Bytes = std::vector<uint8_t>;

// A fresh folder for one test, removed with everything in it afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }
    const std::filesystem::path& Path() const { return m_path; }
    // Names of everything in the folder, sorted, to see that no temporary file stays.
    std::vector<std::string> Entries() const;

private:
    std::filesystem::path m_path;
};

struct Run {
    PackExit exit;
    std::string out;
    std::string err;
};

// Runs mc-pack with this command line (without the program's name).
Run Pack(const std::vector<std::string>& args);

Resource MakeResource(ResourceKey type, ResourceKey name, uint16_t language, const std::string& bytes);

// The resources of a shell, small: skin package `package`, settings, menu
// 105 in Chinese, the manifest.
std::vector<Resource> ShellResources(const std::string& package);

// The section addresses of MakeImage's images.
constexpr uint32_t kTextRva = 0x1000;
constexpr uint32_t kResourceRva = 0x2000;
constexpr uint32_t kRelocRva = 0x3000;

struct Image {
    Bytes bytes;
    PeImageInfo info;
};

// An image of code, resources and relocations, in that order as the linker
// lays out the shell; `resourcesLast` swaps the last two. The resources must
// fit 0x400 bytes.
Image MakeImage(PeKind kind, bool resourcesLast, const std::vector<Resource>& resources);
Image MakeImage(PeKind kind, bool resourcesLast);

const PeSection* SectionAt(const PeImageInfo& info, uint32_t rva);
// The raw bytes of the section that starts at `rva`.
Bytes SectionBytes(const Image& image, uint32_t rva);
std::vector<Resource> ResourcesOf(const Image& image);

// An .ico file with one 32-bit image of each side, filled with `colour`
// (0xAARRGGBB).
Bytes MakeIcoFile(const std::vector<int>& sides, uint32_t colour);

}  // namespace packtest
