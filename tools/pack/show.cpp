// mc-pack show: what a shell carries, as the shell reads it.
#include <string>
#include <vector>

#include "config/client_config.h"
#include "config/key_combination.h"
#include "config/launch_block.h"
#include "toolkit/core/image_variants.h"
#include "toolkit/core/text_encoding.h"
#include "toolkit/core/zip_archive.h"
#include "tools/pack/icon_file.h"
#include "tools/pack/pack_common.h"
#include "tools/pack/pe_resources.h"

namespace {

// A type or name as resource scripts write it: the number, or the name.
std::string KeyText(const ResourceKey& key) {
    // A numbered key prints as its decimal number. A named key prints in quotes with each UTF-16
    // unit outside printable ASCII shown as '?', so a surrogate pair shows as two '?' characters.
    if (key.IsNumber()) return std::to_string(key.id);
    std::string text;
    for (char16_t c : key.text) text += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    return "\"" + text + "\"";
}

// Only a numbered key with one of the five known type numbers gets a word. A named type, or
// another number such as 10, falls back to KeyText and prints as "10".
std::string TypeText(const ResourceKey& type) {
    if (!type.IsNumber()) return KeyText(type);
    switch (type.id) {
    case restype::kIcon: return "ICON";
    case restype::kMenu: return "MENU";
    case restype::kGroupIcon: return "GROUP_ICON";
    case restype::kVersion: return "VERSION";
    case restype::kManifest: return "MANIFEST";
    default: return KeyText(type);
    }
}

// The processor a manifest names for the program, or "".
std::string ManifestProcessor(const std::vector<uint8_t>& manifest) {
    // The manifest bytes are searched as 8-bit text, and only the first occurrence of the key
    // counts. For processorArchitecture="amd64", the substring starts just past the opening quote
    // and runs to the next quote, giving "amd64". A value with no closing quote gives "".
    const std::string text(manifest.begin(), manifest.end());
    const std::string key = "processorArchitecture=\"";
    const size_t at = text.find(key);
    if (at == std::string::npos) return std::string();
    const size_t end = text.find('"', at + key.size());
    return end == std::string::npos ? std::string() : text.substr(at + key.size(), end - at - key.size());
}

// The entries of the skin package, with the sizes the shell inflates them to.
void PrintSkin(std::ostream& out, const Resource& package) {
    CZipArchive archive;
    // A package that does not open is reported in one line. PrintResources and Show then go on
    // with the rest of their output.
    if (!archive.Open(package.data.data(), package.data.size())) {
        out << "skin package: not a ZIP archive the shell can open\n";
        return;
    }
    out << "skin package (resource 101): " << archive.GetEntryCount() << " entries\n";
    for (int i = 0; i < archive.GetEntryCount(); ++i) {
        const std::string name = archive.GetEntryName(i);
        out << "  " << Escape(name) << ": " << archive.GetEntrySize(i) << " bytes";
        // Entry names are 8-bit; a variant's name is ASCII.
        const CUIString single = SingleSizeName(std::wstring(name.begin(), name.end()).c_str());
        // SingleSizeName is non-empty only for a twice-size entry name. The 1x name it returns is
        // printed after it.
        if (!single.IsEmpty()) out << ", twice-size art for " << Escape(std::string(single.GetData(), single.GetData() + single.GetLength()));
        out << "\n";
    }
}

std::string RectText(const UIRect& r) {
    return std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom);
}

// The boss key the shell registers for a settings value.
std::string BossKeyText(const std::wstring& value) {
    // There are three outcomes. Ok prints the combination, and Off prints "none". Any other status
    // also prints "none", followed by the value as written and the reader's description of why it
    // does not read.
    const KeyCombinationResult read = ReadKeyCombination(value);
    if (read.status == KeyCombinationStatus::Ok) return WideToUtf8(KeyCombinationText(read.combination));
    if (read.status == KeyCombinationStatus::Off) return "none";
    return "none (\"" + Escape(WideToUtf8(value)) + "\" does not read: " + read.Description() + ")";
}

// The settings record the shell fills from the text, value by value.
void PrintSettings(std::ostream& out, const Resource& text) {
    CConfigMarkup reader;
    CMicroClientConfig record;
    // Whether the text reads is judged by FillClientConfig alone. When it fails, the record's
    // values are not printed.
    reader.LoadFromMem(text.data.data(), text.data.size());
    if (!reader.FillClientConfig(&record)) {
        out << "settings (resource 104): do not read; the shell uses the default of every setting\n";
        return;
    }
    const UISize& size = record.GetLoginFrameSize();
    out << "settings (resource 104), as the shell reads them:\n"
        << "  loginFrameSize: " << size.cx << ", " << size.cy << "\n"
        << "  loginWebRect: " << RectText(record.GetLoginWebRect()) << "\n"
        << "  miniRect: " << RectText(record.GetMiniRect()) << "\n"
        << "  closeRect: " << RectText(record.GetCloseRect()) << "\n"
        << "  playGamekeyWord: \"" << Escape(WideToUtf8(record.GetPlayGamekeyWord().GetData())) << "\"\n"
        << "  clientName: \"" << Escape(WideToUtf8(record.GetClientName().GetData())) << "\"\n"
        << "  bossKey: " << BossKeyText(record.GetBossKey().Str()) << "\n";
    // Only the Choice settings of the kSettings table are printed. Each value is reached through
    // the member pointer `setting.text`, and an empty value is shown as not set.
    for (const CMicroClientConfig::Setting& setting : CMicroClientConfig::kSettings) {
        if (setting.kind != SettingKind::Choice) continue;
        const CUIString& value = record.*setting.text;
        out << "  " << WideToUtf8(setting.key) << ": "
            << (value.IsEmpty() ? "not set (left as Windows has it)" : WideToUtf8(value.GetData())) << "\n";
    }
}

void PrintIcon(std::ostream& out, const Resource& group) {
    const std::vector<std::string> sizes = IconGroupSizes(group.data);
    out << "icon (resource 103):";
    // Each size text is preceded by a space for the first and ", " for the rest. Sizes {"a", "b"}
    // print as "icon (resource 103): a, b".
    for (size_t i = 0; i < sizes.size(); ++i) out << (i ? ", " : " ") << sizes[i];
    out << (sizes.empty() ? " no images\n" : "\n");
}

void PrintResources(std::ostream& out, const std::vector<uint8_t>& file, const PeImageInfo& info) {
    std::vector<Resource> resources;
    // On a refusal, the status text is printed instead of the list and the function returns. Show
    // still goes on to look for the launch block.
    const ResourceStatus status = ReadResources(file.data(), file.size(), info, resources);
    if (status != ResourceStatus::Ok) {
        out << "resources: none (" << ResourceStatusText(status) << ")\n";
        return;
    }
    out << "resources:\n";
    for (const Resource& resource : resources) {
        out << "  " << TypeText(resource.type) << " " << KeyText(resource.name) << " language "
            << resource.language << ": " << resource.data.size() << " bytes";
        // Equality compares both text and id, so only the numbered manifest type matches here,
        // never a named type.
        if (resource.type == ResourceKey::Number(restype::kManifest)) {
            const std::string processor = ManifestProcessor(resource.data);
            if (!processor.empty()) out << ", for processor " << processor;
        }
        out << "\n";
    }
    // The three-argument FindResource accepts any language. Each of the three known resources is
    // described only when present, after the full list.
    if (const Resource* package = FindResource(resources, kSkinPackageType, kSkinPackageId))
        PrintSkin(out, *package);
    if (const Resource* settings = FindResource(resources, kSettingsType, kSettingsId))
        PrintSettings(out, *settings);
    if (const Resource* icon = FindResource(resources, kIconGroupType, kIconGroupId))
        PrintIcon(out, *icon);
}

void PrintField(std::ostream& out, const char* label, const std::string& text, size_t n) {
    std::string field;
    out << label << ": ";
    if (SelectLaunchField(text, n, field)) out << Escape(field) << "\n";
    else out << "(none)\n";
}

}  // namespace

PackExit Show(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // args[0] is the command itself, so exactly one further argument, the file, is accepted.
    if (args.size() != 2) return UsageError(err, "show needs exactly one file");
    const std::string& path = args[1];
    std::vector<uint8_t> file;
    PeImageInfo info;
    const PackExit loaded = LoadImage(path, file, info, err);
    // LoadImage reports its own failure to err, and its exit code is passed on unchanged.
    if (loaded != PackExit::Ok) return loaded;
    out << path << ": " << PeKindText(info.kind) << " image of " << file.size() << " bytes\n";
    PrintResources(out, file, info);

    // A certificate table or symbol table that starts right at the image data
    // end is not a block.
    const bool structureAtEnd = (info.HasCertificate() && info.certificateOffset == info.dataEnd) ||
                                (info.HasSymbolTable() && info.symbolTableOffset == info.dataEnd);
    // An empty text, whether because a structure starts at dataEnd or nothing readable is there,
    // ends the command with NoBlock. The resources have already been printed by then.
    const std::string text = structureAtEnd ? std::string() : ReadBlockText(file, info.dataEnd);
    if (text.empty()) {
        out << path << ": no launch block after the end of the image at offset " << Hex(info.dataEnd) << "\n";
        return PackExit::NoBlock;
    }
    out << path << ": launch block at offset " << Hex(info.dataEnd) << ", " << text.size() << " bytes\n";
    out << "text: " << Escape(text) << "\n";
    // A text longer than kLaunchBlockMaxText means the read found no terminating zero byte within
    // kLaunchBlockReadSize bytes. The text is still shown and its fields are still selected.
    if (text.size() > kLaunchBlockMaxText)
        out << "note: no zero byte within the first " << kLaunchBlockReadSize << " bytes; the block is malformed\n";
    if (text.find(kLaunchBlockSeparator) == std::string::npos)
        out << "note: the text holds no \"|\", so the shell uses neither field\n";
    // Each field is selected by its index in the '|'-separated text. A field that
    // SelectLaunchField cannot select prints as "(none)".
    PrintField(out, "login page (field 0)", text, kLoginPageField);
    PrintField(out, "customer service (field 1)", text, kCustomerServiceField);
    return PackExit::Ok;
}

