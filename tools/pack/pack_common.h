// What the commands of mc-pack share: refusals and how they are reported,
// reading an image, and printing bytes readably.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "resources/resource_ids.h"
#include "toolkit/core/pe_image.h"
#include "tools/pack/pe_resources.h"
#include "tools/pack/pack.h"

// The shell's resources that mc-pack reads and replaces.
inline const ResourceKey kSkinPackageType = ResourceKey::Name(u"ZIPRES");
inline const ResourceKey kSkinPackageId = ResourceKey::Number(MC_ID_SKIN_PACKAGE);
inline const ResourceKey kSettingsType = ResourceKey::Name(u"XML");
inline const ResourceKey kSettingsId = ResourceKey::Number(MC_ID_SETTINGS);
inline const ResourceKey kIconGroupType = ResourceKey::Number(restype::kGroupIcon);
inline const ResourceKey kIconGroupId = ResourceKey::Number(MC_ID_PROGRAM_ICON);

// A command's line: options that take a value, flags, and one operand.
// "--output" is read as "-o". An option given more than once takes its last
// value, with a warning.
struct CommandLine {
    std::map<std::string, std::string> values;
    std::set<std::string> flags;
    std::string operand;
    std::vector<std::string> warnings;

    bool Has(const std::string& option) const { return values.count(option) != 0; }
    std::string Value(const std::string& option) const;
};
// Reads args[1...] into `line`, knowing the options `valued` and `flags`;
// `operandName` names the operand in messages ("input file"). Returns the
// usage error to show, or "".
std::string ParseCommandLine(const std::vector<std::string>& args, const std::set<std::string>& valued,
                             const std::set<std::string>& flags, const std::string& operandName,
                             CommandLine& line);

StampCheck Refuse(PackExit exit, std::string why, std::string todo);
// Prints "mc-pack: error: ..." and what to do; returns the refusal's exit code.
PackExit Report(std::ostream& err, const StampCheck& check);
// Prints "mc-pack: warning: ..." for each warning.
void Warn(std::ostream& err, const std::vector<std::string>& warnings);
// Warns when the block text holds bytes that the shell reads in the
// player's code page.
void WarnOfHighBytes(std::ostream& err, const std::string& text);
// Prints the error and the usage; returns PackExit::Usage.
PackExit UsageError(std::ostream& err, const std::string& why);
// Reads a file and its PE headers, reporting a refusal itself.
PackExit LoadImage(const std::string& path, std::vector<uint8_t>& file, PeImageInfo& info, std::ostream& err);

std::string Hex(uint64_t value);
// Printable ASCII as it is; every other byte and the backslash escaped.
std::string Escape(const std::string& text);
bool HasHighBytes(const std::string& text);
// The output a command writes for the one the operator named (links
// followed, non-files refused), or a refusal with exit code 2.
StampCheck OutputTarget(const std::string& output, std::string& target);
// The output of a command that writes a shell: INPUT itself with
// --in-place, otherwise -o OUTPUT, which must not be the input. Sets
// `output` to the path named and `target` to the file to write.
StampCheck ShellOutput(const CommandLine& line, const std::string& verb, std::string& output, std::string& target);
// Writes `bytes` to `target` through a temporary file; a refusal names
// `output`, the path the operator gave.
StampCheck WriteOutput(const std::string& target, const std::vector<uint8_t>& bytes,
                       const std::string& permissionsFrom, const std::string& output);

// The commands, each given the whole command line (args[0] is its name).
PackExit Stamp(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
PackExit Show(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
PackExit Brand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
PackExit Skin(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
