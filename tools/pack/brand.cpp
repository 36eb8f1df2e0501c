// mc-pack brand and mc-pack skin: a branded copy of a built shell, and the
// skin package the build and brand both make from a skin folder.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "config/launch_block.h"
#include "tools/pack/pe_resources.h"
#include "toolkit/core/zip_archive.h"
#include "tools/pack/brand_checks.h"
#include "tools/pack/icon_file.h"
#include "tools/pack/pack_common.h"
#include "tools/pack/pack_file.h"
#include "tools/pack/resource_section.h"
#include "tools/pack/skin_packer.h"

namespace {

// What the operator gave: the files to put in and the addresses.
struct BrandArgs {
    // Each field holds an option's raw value; an empty string means that the option was not given.
    std::string input, skin, settings, icon, login, service;
    // Set only when --login was given; ParseBrandArgs then also requires --service.
    bool haveAddresses = false;
};

std::string ParseBrandArgs(const std::vector<std::string>& args, BrandArgs& parsed, CommandLine& line) {
    // The first list holds the options that take a value and the second the bare flags; a
    // non-empty result is the usage message.
    std::string usage = ParseCommandLine(args, {"--skin", "--settings", "--icon", "--login", "--service", "-o"},
                                         {"--in-place"}, "input file", line);
    if (!usage.empty()) return usage;
    parsed.input = line.operand;
    parsed.skin = line.Value("--skin");
    parsed.settings = line.Value("--settings");
    parsed.icon = line.Value("--icon");
    parsed.login = line.Value("--login");
    parsed.service = line.Value("--service");
    parsed.haveAddresses = line.Has("--login");
    if (parsed.input.empty()) return "brand needs an input file";
    // Neither option gives 0 == false and both give 1 == true; either way they compare equal and
    // the call is refused.
    if (line.flags.count("--in-place") == line.Has("-o")) return "give either -o OUTPUT or --in-place";
    if (line.Has("--login") != line.Has("--service")) return "give --login and --service together, or neither";
    // Some change must be asked for; a --service without --login was already rejected above.
    if (parsed.skin.empty() && parsed.settings.empty() && parsed.icon.empty() && !parsed.haveAddresses)
        return "brand needs at least one of --skin, --settings, --icon, or --login with --service";
    return std::string();
}

// The resource `type`/`id` of the shell, whose id, type and language a
// replacement keeps; a refusal when the shell has none.
StampCheck FindReplaced(std::vector<Resource>& resources, const ResourceKey& type, const ResourceKey& id,
                        const char* what, Resource*& found) {
    // found is reset on entry, so a caller never keeps a pointer from an earlier lookup.
    found = nullptr;
    // The loop does not stop at a match, so if the shell has duplicates, the last matching
    // resource is the one replaced.
    for (Resource& resource : resources)
        if (resource.type == type && resource.name == id) found = &resource;
    if (found != nullptr) return StampCheck{};
    return Refuse(PackExit::NotImage, std::string("the input carries no ") + what + " to replace",
                  "brand a MicroClient.exe as the build makes it");
}

// A settings text is a few hundred bytes; a larger file is not one, and is
// refused before it is parsed.
constexpr uintmax_t kMaxSettingsFileSize = uintmax_t{1} << 20;

// Ok gives an empty StampCheck; TooLarge is refused with the size text from ReadFileUpTo; any
// other failure is an I/O error.
StampCheck ReadInput(const std::string& path, const char* what, uintmax_t maxSize, std::vector<uint8_t>& bytes) {
    std::string error;
    const FileResult read = ReadFileUpTo(path, maxSize, bytes, error);
    if (read == FileResult::Ok) return StampCheck{};
    if (read == FileResult::TooLarge)
        return Refuse(PackExit::Refused,
                      std::string("the ") + what + " " + path + " is " + error + "; brand reads at most " +
                          std::to_string(maxSize) + " bytes as one",
                      std::string("check that ") + path + " is the " + what + " meant");
    return Refuse(PackExit::Io, std::string("cannot read the ") + what + " " + path + ": " + error,
                  "check the path and its permissions");
}

StampCheck Refused(const BrandCheck& check) { return Refuse(PackExit::Refused, check.why, check.todo); }

// Replaces what the operator gave in `resources`, each checked first.
StampCheck ApplyReplacements(const BrandArgs& a, std::vector<Resource>& resources, std::ostream& err) {
    // The one pointer is reused for each kind of resource; FindReplaced resets it before every
    // lookup.
    Resource* target = nullptr;
    if (!a.skin.empty()) {
        std::vector<uint8_t> package;
        std::string why;
        // Unlike the skin command, brand packs with no order file.
        if (!PackSkin(a.skin, std::string(), package, why))
            return Refuse(PackExit::Refused, why, "mend the skin folder " + a.skin + " and its package.txt");
        // Each input is packed, read and checked before any resource is touched, so a bad input is
        // reported before a resource missing from the shell.
        const BrandCheck check = CheckSkinPackage(package, a.skin);
        Warn(err, check.warnings);
        if (!check.ok) return Refused(check);
        const StampCheck found = FindReplaced(resources, kSkinPackageType, kSkinPackageId, "skin package (resource 101)", target);
        if (found.exit != PackExit::Ok) return found;
        // On a later refusal the earlier replacements stay in resources, but Brand then returns
        // without writing anything.
        target->data = std::move(package);
    }
    if (!a.settings.empty()) {
        std::vector<uint8_t> text;
        const StampCheck read = ReadInput(a.settings, "settings file", kMaxSettingsFileSize, text);
        if (read.exit != PackExit::Ok) return read;
        const BrandCheck check = CheckSettings(text, a.settings);
        Warn(err, check.warnings);
        if (!check.ok) return Refused(check);
        const StampCheck found = FindReplaced(resources, kSettingsType, kSettingsId, "settings (resource 104)", target);
        if (found.exit != PackExit::Ok) return found;
        target->data = std::move(text);
    }
    if (!a.icon.empty()) {
        std::vector<uint8_t> ico;
        // Icons use the general input size limit, not the one-megabyte limit for settings.
        const StampCheck read = ReadInput(a.icon, "icon file", kMaxInputFileSize, ico);
        if (read.exit != PackExit::Ok) return read;
        std::vector<IconImage> images;
        std::string why;
        if (!ReadIcoFile(ico, images, why))
            return Refuse(PackExit::Refused, a.icon + " is not a valid icon: " + why, "give an .ico file");
        // The 16 and 32 pixel images are required; the 24 and 48 pixel ones below only raise
        // warnings.
        for (int size : {16, 32}) {
            if (!HasIconSize(images, size))
                return Refuse(PackExit::Refused,
                              a.icon + " has no " + std::to_string(size) + " by " + std::to_string(size) +
                                  " image; the shell shows that size in the notification area and on its windows",
                              "give an icon with at least a 16 by 16 and a 32 by 32 image");
        }
        // At 150% Windows asks for the 24-pixel small icon, from 150% on for
        // the 48-pixel large one; without them it stretches another size.
        for (int size : {24, 48}) {
            if (!HasIconSize(images, size))
                Warn(err, {a.icon + " has no " + std::to_string(size) + " by " + std::to_string(size) +
                           " image; at display scales above 100% Windows stretches another size for it (give 16, "
                           "24, 32 and 48 at least)"});
        }
        const StampCheck found = FindReplaced(resources, kIconGroupType, kIconGroupId, "icon (resource 103)", target);
        if (found.exit != PackExit::Ok) return found;
        // The found group is used only to prove that one exists and to keep its language;
        // ReplaceIconGroup rewrites the group in resources.
        ReplaceIconGroup(resources, kIconGroupId, target->language, images);
    }
    return StampCheck{};
}

// The skin package a brand without --skin keeps: players get the shell's
// "加载资源文件失败" when it does not open.
void WarnOfKeptSkin(const std::vector<Resource>& resources, std::ostream& err) {
    // A missing resource and an archive that does not open both end in the warning; neither one
    // stops the brand.
    const Resource* package = FindResource(resources, kSkinPackageType, kSkinPackageId);
    CZipArchive archive;
    if (package != nullptr && archive.Open(package->data.data(), package->data.size())) return;
    Warn(err, {"the input's skin package (resource 101), which brand keeps, is not a ZIP archive the shell can "
               "open; its windows would not build (\"加载资源文件失败\"); give --skin to replace it"});
}

// The vectors are taken by value so that sorting leaves the caller's order alone; the
// four-iterator std::equal also fails when the counts differ.
bool SameResources(std::vector<Resource> a, std::vector<Resource> b) {
    SortResources(a);
    SortResources(b);
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Resource& x, const Resource& y) {
        return x.type == y.type && x.name == y.name && x.language == y.language && x.codePage == y.codePage &&
               x.data == y.data;
    });
}

}  // namespace

// Brand parses the arguments, picks the output, loads and checks the image, and builds the launch
// block and resources. It then rebuilds the image, sets its checksum, reads the result back to
// verify it, and only then writes it.
PackExit Brand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    BrandArgs a;
    CommandLine line;
    const std::string usage = ParseBrandArgs(args, a, line);
    if (!usage.empty()) return UsageError(err, usage);
    Warn(err, line.warnings);
    std::string output, target;
    // ShellOutput works out the output name and write target from -o or --in-place, and reports a
    // refusal before the input is read.
    const StampCheck where = ShellOutput(line, "brand", output, target);
    if (where.exit != PackExit::Ok) return Report(err, where);

    std::vector<uint8_t> file;
    PeImageInfo info;
    const PackExit loaded = LoadImage(a.input, file, info, err);
    if (loaded != PackExit::Ok) return loaded;
    // Headers and section data that lie over each other cannot be taken
    // apart and put together again: such a file is malformed.
    std::string malformed;
    if (!CheckSectionData(info, malformed))
        return Report(err, Refuse(PackExit::NotImage, a.input + " is malformed: " + malformed,
                                  "brand a MicroClient.exe as the build makes it"));
    // CheckStampable is the last refusal on the input before the launch block and resources are
    // read.
    const StampCheck brandable = CheckStampable(file, info);
    if (brandable.exit != PackExit::Ok) return Report(err, brandable);

    // The launch block: the new addresses, or the block the input carries,
    // ended by a zero byte as stamp writes it: without one, a signature
    // added later would run on in the last field.
    std::vector<uint8_t> block(file.begin() + info.dataEnd, file.end());
    // For example, a kept block "abc" becomes "abc" followed by a zero byte; an empty block stays
    // empty, which means no launch block.
    if (!block.empty() && block.back() != 0) block.push_back(0);
    if (a.haveAddresses) {
        std::string text;
        const StampCheck addresses = ComposeBlockText(a.login, a.service, text);
        if (addresses.exit != PackExit::Ok) return Report(err, addresses);
        WarnOfHighBytes(err, text);
        // New addresses replace the kept block entirely and always end with a zero byte.
        block.assign(text.begin(), text.end());
        block.push_back(0);
    }

    std::vector<Resource> resources;
    const ResourceStatus status = ReadResources(file.data(), file.size(), info, resources);
    if (status != ResourceStatus::Ok)
        return Report(err, Refuse(PackExit::NotImage, a.input + ": " + ResourceStatusText(status),
                                  "brand a MicroClient.exe as the build makes it"));
    const StampCheck replaced = ApplyReplacements(a, resources, err);
    if (replaced.exit != PackExit::Ok) return Report(err, replaced);
    // The warning is checked after the replacements and only when the input's own skin package is
    // kept.
    if (a.skin.empty()) WarnOfKeptSkin(resources, err);

    // The rebuilt image starts as the input up to dataEnd, without its launch block, which is
    // appended again below.
    std::vector<uint8_t> branded(file.begin(), file.begin() + info.dataEnd);
    // The resource section is rebuilt only when a resource changed; a brand that sets only the
    // addresses keeps the image's bytes as they are.
    if (!a.skin.empty() || !a.settings.empty() || !a.icon.empty()) {
        std::string why;
        std::vector<uint8_t> rewritten;
        if (!ReplaceResourceSection(branded, info, resources, rewritten, why))
            return Report(err, Refuse(PackExit::NotImage, a.input + ": " + why,
                                      "brand a MicroClient.exe as the build makes it"));
        branded = std::move(rewritten);
    }
    branded.insert(branded.end(), block.begin(), block.end());
    PeImageInfo brandedInfo;
    if (ReadPeImage(branded.data(), branded.size(), brandedInfo) != PeStatus::Ok)
        return Report(err, Refuse(PackExit::VerifyFailed, "the branded image does not read back",
                                  "report this; nothing was written"));
    // The checksum is set after the block is appended, so it covers the final bytes, and before
    // they are read back.
    SetPeChecksum(branded, brandedInfo);

    // What the shell will read from the result, before anything is written.
    std::vector<Resource> back;
    // The block is read at the rebuilt image's own dataEnd, which may differ from the input's once
    // the resource section has changed.
    const std::string text = ReadBlockText(branded, brandedInfo.dataEnd);
    // The read-back resources must match the replacements, ignoring order, and the block text must
    // match the block that was built, or nothing is written.
    if (ReadResources(branded.data(), branded.size(), brandedInfo, back) != ResourceStatus::Ok ||
        !SameResources(back, resources) || text != ReadBlockText(block, 0))
        return Report(err, Refuse(PackExit::VerifyFailed, "the branded image does not read back as built",
                                  "report this; nothing was written"));

    const StampCheck written = WriteOutput(target, branded, a.input, output);
    if (written.exit != PackExit::Ok) return Report(err, written);
    out << "branded " << output << " (" << PeKindText(brandedInfo.kind) << ", " << branded.size() << " bytes)";
    if (!a.skin.empty()) out << ", skin from " << a.skin;
    if (!a.settings.empty()) out << ", settings from " << a.settings;
    if (!a.icon.empty()) out << ", icon from " << a.icon;
    // Escape prints the block text for the console; an empty text is shown as "none".
    out << "; launch block: " << (text.empty() ? std::string("none") : Escape(text)) << "\n";
    return PackExit::Ok;
}

PackExit Skin(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandLine line;
    std::string usage = ParseCommandLine(args, {"--order", "-o"}, {}, "skin folder", line);
    // The skin command has no --in-place, so it needs both a folder and -o.
    if (usage.empty() && (line.operand.empty() || !line.Has("-o"))) usage = "skin needs a skin folder and -o OUTPUT";
    if (!usage.empty()) return UsageError(err, usage);
    Warn(err, line.warnings);
    const std::string& dir = line.operand;
    const std::string output = line.Value("-o");
    std::string target;
    // The output target is checked before packing, so a bad output path is reported before the
    // folder is read.
    const StampCheck checked = OutputTarget(output, target);
    if (checked.exit != PackExit::Ok) return Report(err, checked);
    std::vector<uint8_t> package;
    std::string why;
    // The --order value is passed as given, and is empty when the option was left out.
    if (!PackSkin(dir, line.Value("--order"), package, why))
        return Report(err, Refuse(PackExit::Refused, why, "mend the skin folder and its order file"));
    const StampCheck written = WriteOutput(target, package, std::string(), output);
    if (written.exit != PackExit::Ok) return Report(err, written);
    out << "packed " << dir << " into " << output << " (" << package.size() << " bytes)\n";
    return PackExit::Ok;
}
