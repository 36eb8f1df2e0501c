#include "tools/pack/skin_packer.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

#include "toolkit/core/image_variants.h"
#include "toolkit/core/pixels.h"
#include "toolkit/core/text_encoding.h"
#include "tools/pack/zip_writer.h"
#include "tools/pack/pack_file.h"

namespace fs = std::filesystem;

namespace {

const char kDefaultOrderFile[] = "package.txt";

std::string Trim(const std::string& text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && blank(text[begin])) ++begin;
    while (end > begin && blank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

std::string UpperAscii(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Whether `path` lies below `folder`; both with every link resolved.
bool LiesWithin(const fs::path& path, const fs::path& folder) {
    const auto [end, rest] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return end == folder.end() && rest != path.end();
}

// The file to read for the entry `name` of the folder `folder` (whose links
// are resolved): the entry with every link followed. A link that ends
// outside the folder is refused, so that a skin folder cannot carry another
// file of the machine into the package. A link to nothing is left for the
// read to report.
bool EntryFile(const fs::path& folder, const std::string& name, fs::path& file, std::string& why) {
    std::error_code code;
    file = fs::canonical(folder / name, code);
    if (code) {
        file = folder / name;
        return true;
    }
    if (LiesWithin(file, folder)) return true;
    why = "the skin entry " + name + " is a link to " + file.string() + ", which lies outside the skin folder " +
          folder.string() + "; a package takes only the folder's own files";
    return false;
}

std::string SizeText(const RgbaImage& image) {
    return std::to_string(image.width) + " by " + std::to_string(image.height);
}

// Why the twice-size variant `twice` (an entry listed in `order`, of bytes
// `twiceBytes`) cannot stand in the package, or "" when it can: its 1x
// picture must be listed too, both must be images the shell reads, and the
// variant must be exactly twice as wide and as high. `listed` maps the
// upper-case names of the listed entries to their bytes.
std::string TwiceSizeProblem(const std::string& order, const std::string& twice,
                             const std::map<std::string, std::vector<uint8_t>>& listed) {
    const std::string single = WideToUtf8(SingleSizeName(std::wstring(twice.begin(), twice.end()).c_str()).Str());
    const auto found = listed.find(UpperAscii(single));
    if (found == listed.end()) {
        return order + ": " + twice + " is twice-size art for " + single + ", which the package does not hold; "
               "list " + single + " too (the shell draws " + twice + " only in its place)";
    }
    const std::vector<uint8_t>& twiceBytes = listed.at(UpperAscii(twice));
    RgbaImage twiceImage, singleImage;
    if (DecodeRgba(twiceBytes.data(), twiceBytes.size(), twiceImage) != ImageStatus::Ok)
        return order + ": " + twice + " is not a PNG image the shell reads";
    // A 1x picture that does not decode is the layouts' check to report.
    if (DecodeRgba(found->second.data(), found->second.size(), singleImage) != ImageStatus::Ok) return std::string();
    if (twiceImage.width != singleImage.width * 2 || twiceImage.height != singleImage.height * 2) {
        return order + ": " + twice + " is " + SizeText(twiceImage) + " pixels, not twice " + single + " (" +
               SizeText(singleImage) + "); draw it at exactly " + std::to_string(singleImage.width * 2) + " by " +
               std::to_string(singleImage.height * 2);
    }
    return std::string();
}

}  // namespace

std::vector<std::string> ReadSkinOrder(const std::string& text) {
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string name = Trim(text.substr(start, end - start));
        if (!name.empty()) names.push_back(name);
        start = end + 1;
    }
    return names;
}

std::string SkinEntryNameProblem(const std::string& name) {
    const bool printable = std::all_of(name.begin(), name.end(), [](char c) {
        const unsigned char byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x7F;
    });
    if (!printable) return "the entry name \"" + name + "\" is not printable ASCII";
    // A drive name ("C:notes.txt") or a stream name leaves the folder on
    // Windows, so ':' is refused on every host, like the folder separators.
    if (name.find_first_of("/\\:") != std::string::npos || name == "." || name == "..")
        return "the entry name \"" + name + "\" is not a plain file name";
    if (name.size() > kMaxSkinEntryName)
        return "the entry name \"" + name.substr(0, 40) + "...\" is longer than " + std::to_string(kMaxSkinEntryName) +
               " characters";
    return std::string();
}

bool PackSkin(const std::string& skinDir, const std::string& orderFile, std::vector<uint8_t>& package,
              std::string& why) {
    const std::string order = orderFile.empty() ? (fs::path(skinDir) / kDefaultOrderFile).string() : orderFile;
    std::vector<uint8_t> orderBytes;
    if (!ReadWholeFile(order, orderBytes, why)) {
        why = "cannot read the order file " + order + ": " + why;
        return false;
    }
    const std::vector<std::string> names = ReadSkinOrder(std::string(orderBytes.begin(), orderBytes.end()));
    if (names.empty()) {
        why = "the order file " + order + " names no entry";
        return false;
    }
    if (names.size() > CZipWriter::kMaxEntries) {
        why = "the order file " + order + " names " + std::to_string(names.size()) +
              " entries; a skin package holds at most " + std::to_string(CZipWriter::kMaxEntries) + " entries";
        return false;
    }
    std::map<std::string, std::string> seen;   // upper-case name -> name
    for (const std::string& name : names) {
        const std::string problem = SkinEntryNameProblem(name);
        if (!problem.empty()) {
            why = order + ": " + problem;
            return false;
        }
        const auto [at, added] = seen.emplace(UpperAscii(name), name);
        if (!added) {
            why = order + ": the entry name \"" + name + "\" repeats \"" + at->second +
                  "\" (letter case is not significant to the shell)";
            return false;
        }
    }
    std::error_code code;
    const fs::path folder = fs::canonical(fs::path(skinDir), code);
    if (code) {
        why = "cannot read the skin folder " + skinDir + ": " + code.message();
        return false;
    }
    CZipWriter writer;
    // Twice-size art and the 1x pictures it stands beside, by upper-case name.
    std::map<std::string, std::vector<uint8_t>> pictures;
    for (const std::string& name : names) {
        fs::path file;
        if (!EntryFile(folder, name, file, why)) {
            why = order + ": " + why;
            return false;
        }
        const std::string path = (fs::path(skinDir) / name).string();
        std::vector<uint8_t> data;
        if (!ReadWholeFile(file.string(), data, why)) {
            why = "the skin file " + path + " listed in " + order + " cannot be read: " + why;
            return false;
        }
        // The entry count and the name are known to fit; what is left is the
        // package's size.
        if (!writer.Add(name, data, ZipMethod::Deflated)) {
            why = "the skin file " + path + " cannot be packed: with it the package would reach 4 GiB";
            return false;
        }
        const std::wstring wide(name.begin(), name.end());
        if (!SingleSizeName(wide.c_str()).IsEmpty() || !TwiceSizeName(wide.c_str()).IsEmpty())
            pictures.emplace(UpperAscii(name), std::move(data));
    }
    for (const std::string& name : names) {
        if (SingleSizeName(std::wstring(name.begin(), name.end()).c_str()).IsEmpty()) continue;
        why = TwiceSizeProblem(order, name, pictures);
        if (!why.empty()) return false;
    }
    if (!writer.Finish(package)) {
        why = "the package would be too large";
        return false;
    }
    return true;
}
