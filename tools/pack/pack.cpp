/*
 * Dispatches mc-pack's commands and implements the helpers they share, plus the stamp command.
 * RunPack picks a command by its first argument. Stamp goes through these steps in order:
 * ParseCommandLine, ShellOutput and OutputTarget for the file to write, ComposeBlockText,
 * LoadImage, CheckStampable, BuildStamped with a read-back, the checksum, and WriteOutput. Each
 * failure becomes a StampCheck, which Report prints and turns into the exit code. Nothing touches
 * the target until every check has passed.
 */
#include "tools/pack/pack.h"

#include <algorithm>
#include <cstdio>

#include "config/launch_block.h"
#include "tools/pack/pack_common.h"
#include "tools/pack/pack_file.h"
#include "tools/pack/resource_section.h"

namespace {

// Printed by UsageError after every command-line error, and at the head of the --help output.
const char kUsage[] =
    "usage: mc-pack stamp --login URL --service URL (-o OUTPUT | --in-place) INPUT\n"
    "       mc-pack brand [--skin DIR] [--settings FILE] [--icon FILE.ico]\n"
    "                     [--login URL --service URL] (-o OUTPUT | --in-place) INPUT\n"
    "       mc-pack skin DIR [--order FILE] -o OUTPUT\n"
    "       mc-pack show FILE\n"
    "       mc-pack --help\n";

// Printed after kUsage only for --help or -h; its exit-code list follows the values of PackExit.
const char kHelp[] =
    "\n"
    "Writes and reads back the launch block of a MicroClient shell: the login page\n"
    "address and the customer-service address, appended as \"LOGIN|SERVICE\" and\n"
    "one zero byte directly after the raw data of the executable's last section.\n"
    "\n"
    "stamp   Writes the block into a copy of INPUT named OUTPUT (INPUT is not\n"
    "        touched), or into INPUT itself with --in-place. An earlier block is\n"
    "        replaced entirely, and the image's checksum set, as brand sets it.\n"
    "        Stamp the stripped executable as linked, before signing it.\n"
    "brand   Writes a branded copy of the built shell INPUT (32-bit or 64-bit)\n"
    "        to OUTPUT, or brands INPUT itself with --in-place, replacing any of:\n"
    "        the skin package with the folder DIR packed as the build packs it\n"
    "        (resource 101), the settings text with FILE (resource 104), the\n"
    "        icon with FILE.ico (resource 103), and the launch block with the two\n"
    "        addresses (without them the input's block is carried over). Every\n"
    "        other byte of the shell stays as it is. What goes in is checked the\n"
    "        way the shell will read it first: the skin's package.txt lists files\n"
    "        that exist, login.xml, loginWebWnd.xml and playGameWindow.xml are\n"
    "        there, every layout reads and builds, every image a layout names\n"
    "        decodes; the settings read, sizes and rectangles are the numbers\n"
    "        written, clientName is not empty, at most 127 characters (UTF-16\n"
    "        units) and holds no backslash; the settings file is at most 1 MiB;\n"
    "        the icon has a 16 by 16 and a 32 by 32 image (and a warning without\n"
    "        24 by 24 or 48 by 48); an error panel navigateError.xml without a\n"
    "        button \"retry\" or a label \"errorText\" is a warning. Without new\n"
    "        addresses the input's block is carried over, ended by a zero byte.\n"
    "        The window title and the game window's title label stay \"Vantrel\":\n"
    "        the shell fixes them. Brand before signing: a signed input is refused.\n"
    "skin    Packs the skin folder DIR into the skin package OUTPUT: the files\n"
    "        its order file (DIR/package.txt unless given) names, in that order,\n"
    "        each a plain name (no \"/\", \"\\\", \":\"); a link that leads out of\n"
    "        DIR is refused. A picture NAME@2x.png, drawn from 150% on in place\n"
    "        of NAME.png, must come with NAME.png and be exactly twice its size.\n"
    "show    Prints what FILE carries: its kind, its resources (the skin\n"
    "        package's entries, the settings as the shell reads them, the icon's\n"
    "        sizes, each twice-size picture marked) and its launch block with the\n"
    "        fields the shell takes from it.\n"
    "\n"
    "Outputs: every command writes its result to a temporary file beside the\n"
    "target, checks it, and renames it into place; a refusal writes nothing.\n"
    "An existing output must be a regular file you may write, with no other\n"
    "hard links (copy it first); a symbolic link is followed and the file it\n"
    "names is written, the link stays as it is. A replaced file keeps its\n"
    "mode (and its owner and group where you may set them); a new one takes\n"
    "the input's mode (a skin package: the usual mode under the umask). A run\n"
    "interrupted by Ctrl-C, SIGTERM or SIGHUP (on Windows, a console control\n"
    "event) removes its temporary file and leaves the target as it was.\n"
    "\n"
    "Addresses: not empty, no \"|\", no control characters (bytes below 0x20\n"
    "and 0x7F), and together with the separator at most\n"
    "255 bytes. Bytes of 0x80 and above are read by the shell in the ANSI code\n"
    "page of the player's Windows; plain ASCII addresses are read the same\n"
    "everywhere.\n"
    "\n"
    "Exit codes:\n"
    "  0  success\n"
    "  1  wrong command line\n"
    "  2  a file could not be read, written or renamed\n"
    "  3  the file is not a 32-bit (PE32, i386) or 64-bit (PE32+, AMD64) image,\n"
    "     or its resources cannot be read or rewritten\n"
    "  4  an address cannot be written into the block\n"
    "  5  the image is signed\n"
    "  6  other data than an earlier block follows the image\n"
    "  7  the block read back differs from what was written\n"
    "  8  show: the file has no launch block\n"
    "  9  brand, skin: a skin, settings text or icon given was refused\n";

// Inserted into refusals, as in "the login page address is empty".
constexpr const char* kLoginName = "login page address";
constexpr const char* kServiceName = "customer-service address";

// The checks run in this order and the first failure is returned with BadAddress, so an address
// holding both "|" and a tab reports only the "|". A default StampCheck (exit Ok) means the
// address passed.
StampCheck CheckAddress(const std::string& address, const char* name) {
    if (address.empty())
        return Refuse(PackExit::BadAddress, std::string("the ") + name + " is empty",
                      "give both addresses; an empty one would shift the other into its place");
    // The block text is LOGIN|SERVICE, so a "|" inside an address would be taken as the boundary
    // between the two fields.
    if (address.find(kLaunchBlockSeparator) != std::string::npos)
        return Refuse(PackExit::BadAddress, std::string("the ") + name + " holds \"|\", the field separator",
                      "write \"|\" in the address as %7C");
    // The control-character test below would also catch 0x00; this test comes first so the message
    // can say the zero byte ends the block.
    if (address.find('\0') != std::string::npos)
        return Refuse(PackExit::BadAddress, std::string("the ") + name + " holds a zero byte, which ends the block",
                      "remove the zero byte from the address");
    const auto control = std::find_if(address.begin(), address.end(), [](char c) {
        // The cast keeps bytes of 0x80 and above, which are negative where char is signed, from
        // counting as below 0x20.
        const unsigned char byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
    if (control != address.end()) {
        // Two hex digits and the terminator: a tab gives "09", which appears as 0x09 in the
        // message and as %09 in the advice.
        char code[8];
        std::snprintf(code, sizeof code, "%02X", static_cast<unsigned char>(*control));
        return Refuse(PackExit::BadAddress,
                      std::string("the ") + name + " holds the control character 0x" + code +
                          ", which no address may carry",
                      std::string("remove it, or write it in the address as %") + code);
    }
    return StampCheck{};
}

// An earlier block: at most 255 non-zero bytes, then either the end of the
// file or one zero byte that is the file's last byte.
bool IsEarlierBlock(const uint8_t* rest, size_t size) {
    // The index of the first zero byte, or size when there is none. Example: "a|b\0" (size 4)
    // gives 3, and 3+1 == 4 is accepted. "a|b\0x" (size 5) is refused. Ten non-zero bytes give 10
    // == size and are accepted. 300 non-zero bytes exceed the limit.
    const size_t zero = static_cast<size_t>(std::find(rest, rest + size, uint8_t{0}) - rest);
    if (zero > kLaunchBlockMaxText) return false;
    return zero == size || zero + 1 == size;
}


}  // namespace

// Every caller passes a non-Ok exit, because a StampCheck with exit Ok means the check passed.
StampCheck Refuse(PackExit exit, std::string why, std::string todo) {
    return StampCheck{exit, std::move(why), std::move(todo)};
}

PackExit Report(std::ostream& err, const StampCheck& check) {
    err << "mc-pack: error: " << check.why << "\n";
    if (!check.todo.empty()) err << "  what to do: " << check.todo << "\n";
    return check.exit;
}

void Warn(std::ostream& err, const std::vector<std::string>& warnings) {
    for (const std::string& warning : warnings) err << "mc-pack: warning: " << warning << "\n";
}

// This is only a warning: the text is still written as given.
void WarnOfHighBytes(std::ostream& err, const std::string& text) {
    if (HasHighBytes(text))
        Warn(err, {"the addresses hold bytes of 0x80 and above; the shell reads them in the ANSI code page of the "
                   "player's Windows"});
}

PackExit UsageError(std::ostream& err, const std::string& why) {
    err << "mc-pack: error: " << why << "\n" << kUsage << "Run \"mc-pack --help\" for details.\n";
    return PackExit::Usage;
}

// Read failures give Io and header failures give NotImage, each reported here, so callers return
// the code without printing again. On NotImage, `file` still holds the bytes read.
PackExit LoadImage(const std::string& path, std::vector<uint8_t>& file, PeImageInfo& info, std::ostream& err) {
    std::string error;
    if (!ReadWholeFile(path, file, error))
        return Report(err, Refuse(PackExit::Io, "cannot read " + path + ": " + error, "check the path and its permissions"));
    const PeStatus status = ReadPeImage(file.data(), file.size(), info);
    if (status != PeStatus::Ok)
        return Report(err, Refuse(PackExit::NotImage,
                                  path + " is not a Windows program the shell is built as: " + PeStatusText(status),
                                  "give the MicroClient.exe of the 32-bit build (or of the 64-bit build)"));
    return PackExit::Ok;
}

std::string Hex(uint64_t value) {
    // Room for "0x", the 16 hex digits of a 64-bit value and the terminator; 4096 prints as
    // "0x1000".
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "0x%llX", static_cast<unsigned long long>(value));
    return buffer;
}

// Printable ASCII as it is; every other byte and the backslash escaped.
std::string Escape(const std::string& text) {
    std::string out;
    // The backslash is escaped so that the literal text \x41 prints as \x5Cx41 and cannot be
    // mistaken for an escaped byte. A newline prints as \x0A.
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
            out += buffer;
        }
    }
    return out;
}

bool HasHighBytes(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// The order is the name length, then resolving links, then the problems of an existing file. A
// target that does not exist yet passes.
StampCheck OutputTarget(const std::string& output, std::string& target) {
    if (!FitsFileName(output))
        return Refuse(PackExit::Io,
                      "the output name " + output + " is too long: a file name may have at most " +
                          std::to_string(kMaxFileNameLength) + " characters; nothing was written",
                      "give a shorter output name");
    std::string error;
    if (!ResolveOutput(output, target, error))
        return Refuse(PackExit::Io, error + "; nothing was written", "name a regular file, or a new one, as the output");
    // CheckTarget fills this only for an existing, writable file, and it is read only in the
    // HardLinked message.
    uintmax_t links = 0;
    switch (CheckTarget(target, links)) {
    case TargetProblem::None: return StampCheck{};
    case TargetProblem::NotWritable:
        return Refuse(PackExit::Io,
                      output + " is not writable for you; mc-pack replaces only a file you may write, as cp "
                               "would; nothing was written",
                      "make it writable (chmod u+w " + output + "), or name another output");
    case TargetProblem::HardLinked:
        return Refuse(PackExit::Io,
                      output + " has " + std::to_string(links) + " names (hard links); written, only this name "
                               "would have the new bytes and the others would keep the old; nothing was written",
                      "copy it first (cp " + output + " copy.exe) and give the copy, or remove its other names");
    }
    // Reached only for a TargetProblem value not listed in the switch.
    return StampCheck{};
}

// An absent option gives "", the same as one given as ""; use Has to tell the two apart.
std::string CommandLine::Value(const std::string& option) const {
    const auto found = values.find(option);
    return found == values.end() ? std::string() : found->second;
}

std::string ParseCommandLine(const std::vector<std::string>& args, const std::set<std::string>& valued,
                             const std::set<std::string>& flags, const std::string& operandName,
                             CommandLine& line) {
    // Starts at 1 because args[0] is the command's name.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& given = args[i];
        // "--output" becomes "-o" before lookup, so both spellings fill one entry and repeat
        // warnings name "-o".
        const std::string a = given == "--output" ? "-o" : given;
        if (valued.count(a)) {
            // The next argument is taken as the value even when it starts with "-": "--login
            // --service x" sets the login to "--service" and leaves "x" as the operand.
            if (i + 1 >= args.size()) return "option " + given + " needs a value";
            const bool again = line.values.count(a) != 0;
            line.values[a] = args[++i];
            if (again)
                line.warnings.push_back(a + " is given more than once; the last one, " + args[i] + ", is used");
        } else if (flags.count(a)) {
            line.flags.insert(a);
        } else if (!a.empty() && a[0] == '-') {
            return "unknown option " + given;
        } else if (line.operand.empty()) {
            line.operand = a;
        } else {
            return "more than one " + operandName + ": " + line.operand + " and " + a;
        }
    }
    return std::string();
}

// With --in-place the output is the input, so the same-file test is skipped. IsSameFile reports
// false when either path cannot be compared, such as an output that does not exist yet, so a new
// output passes.
StampCheck ShellOutput(const CommandLine& line, const std::string& verb, std::string& output, std::string& target) {
    const std::string& input = line.operand;
    const bool inPlace = line.flags.count("--in-place") != 0;
    output = inPlace ? input : line.Value("-o");
    if (!inPlace && IsSameFile(input, output))
        return Refuse(PackExit::Usage, "the output " + output + " is the input file",
                      "name another output, or say --in-place to " + verb + " the input itself");
    return OutputTarget(output, target);
}

// A read-back mismatch of the temporary file gives VerifyFailed (7) and every other failure gives
// Io (2). `permissionsFrom` supplies the mode for a target that does not exist yet.
StampCheck WriteOutput(const std::string& target, const std::vector<uint8_t>& bytes,
                       const std::string& permissionsFrom, const std::string& output) {
    std::string error;
    const FileResult written = ReplaceThroughTemp(target, bytes, permissionsFrom, error);
    if (written == FileResult::Ok) return StampCheck{};
    return Refuse(written == FileResult::Verify ? PackExit::VerifyFailed : PackExit::Io, error,
                  output + " was left as it was; check the disk and the folder's permissions");
}

PackExit Stamp(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandLine line;
    std::string usage = ParseCommandLine(args, {"--login", "--service", "-o"}, {"--in-place"}, "input file", line);
    // Checks only while no earlier usage error has been found, so just the first problem is shown.
    if (usage.empty() && (!line.Has("--login") || !line.Has("--service")))
        usage = "stamp needs both --login and --service";
    if (usage.empty() && line.operand.empty()) usage = "stamp needs an input file";
    // The flag count is 0 or 1 and Has gives a bool, so they are equal when both options are given
    // (1 == 1) or neither is (0 == 0), and both cases are errors.
    if (usage.empty() && line.flags.count("--in-place") == line.Has("-o")) usage = "give either -o OUTPUT or --in-place";
    if (!usage.empty()) return UsageError(err, usage);
    // Repeat warnings are printed only once the command line has been accepted.
    Warn(err, line.warnings);
    const std::string& input = line.operand;
    std::string output, target;
    // The output is resolved before the input is read, so an unwritable or hard-linked target is
    // refused without loading the image.
    const StampCheck where = ShellOutput(line, "stamp", output, target);
    if (where.exit != PackExit::Ok) return Report(err, where);

    std::string text;
    const StampCheck addresses = ComposeBlockText(line.Value("--login"), line.Value("--service"), text);
    if (addresses.exit != PackExit::Ok) return Report(err, addresses);
    WarnOfHighBytes(err, text);

    std::vector<uint8_t> file;
    PeImageInfo info;
    // LoadImage has already reported its refusal, so the code is returned without calling Report.
    const PackExit loaded = LoadImage(input, file, info, err);
    if (loaded != PackExit::Ok) return loaded;
    const StampCheck stampable = CheckStampable(file, info);
    if (stampable.exit != PackExit::Ok) return Report(err, stampable);

    // Read the result the way the shell will before anything is written.
    std::vector<uint8_t> stamped = BuildStamped(file, info.dataEnd, text);
    // BuildStamped cuts the file at dataEnd, which drops any earlier block; the image is then
    // parsed again from the new bytes.
    PeImageInfo stampedInfo;
    if (ReadPeImage(stamped.data(), stamped.size(), stampedInfo) != PeStatus::Ok ||
        ReadBlockText(stamped, stampedInfo.dataEnd) != text)
        return Report(err, Refuse(PackExit::VerifyFailed, "the stamped image does not read back with the block written",
                                  "report this; nothing was written"));
    // The checksum of the whole file, as brand writes it.
    SetPeChecksum(stamped, stampedInfo);
    // The input is passed as the source of permissions, so a new output takes the input's mode.
    const StampCheck written = WriteOutput(target, stamped, input, output);
    if (written.exit != PackExit::Ok) return Report(err, written);
    // The offset is the input's dataEnd, where the block now begins.
    out << "stamped " << output << " at offset " << Hex(info.dataEnd) << ": " << Escape(text) << "\n";
    return PackExit::Ok;
}

StampCheck ComposeBlockText(const std::string& login, const std::string& service, std::string& text) {
    // Both checks are built before the loop runs, and the login's failure is returned ahead of the
    // service's.
    for (const StampCheck& check : {CheckAddress(login, kLoginName), CheckAddress(service, kServiceName)})
        if (check.exit != PackExit::Ok) return check;
    const std::string composed = login + kLaunchBlockSeparator + service;
    // Example: a 200-byte login and a 60-byte service make 261 bytes with the separator, which
    // exceeds the 255 allowed. On any refusal `text` is left unchanged.
    if (composed.size() > kLaunchBlockMaxText)
        return Refuse(PackExit::BadAddress,
                      "the block text would be " + std::to_string(composed.size()) + " bytes; at most " +
                          std::to_string(kLaunchBlockMaxText) + " fit",
                      "shorten the addresses");
    text = composed;
    return StampCheck{};
}

StampCheck CheckStampable(const std::vector<uint8_t>& file, const PeImageInfo& info) {
    // The checks run in order (signature, symbol table, content past the data end, trailing
    // bytes), and the first failure is returned.
    if (info.HasCertificate())
        return Refuse(PackExit::Signed,
                      "the image is signed (certificate table at offset " + Hex(info.certificateOffset) +
                          "); a block written now would break the signature",
                      "stamp the unsigned build first, then sign the stamped file");
    if (info.HasSymbolTable())
        return Refuse(PackExit::TrailingData,
                      "the image carries a COFF symbol table at offset " + Hex(info.symbolTableOffset) +
                          " that the block would overwrite",
                      "stamp the stripped executable (link with -s, or run the MinGW strip first)");
    // Headers or section data past dataEnd would be cut off by BuildStamped and overwritten by the
    // block.
    if (info.contentEnd > info.dataEnd)
        return Refuse(PackExit::TrailingData,
                      "the headers or section data run to offset " + Hex(info.contentEnd) +
                          ", past the end of the last section entry's data at " + Hex(info.dataEnd) +
                          "; the block would overwrite them",
                      "this image's section layout cannot carry a launch block; relink it with the usual section order");
    // Example: a 10240-byte file with dataEnd 10000 leaves 240 bytes, which must form an earlier
    // block.
    const size_t rest = file.size() - info.dataEnd;
    if (rest != 0 && !IsEarlierBlock(file.data() + info.dataEnd, rest))
        return Refuse(PackExit::TrailingData,
                      std::to_string(rest) + " bytes of other data follow the end of the image at offset " +
                          Hex(info.dataEnd) + ", and they are not a launch block",
                      "stamp the executable as linked, without anything appended to it");
    return StampCheck{};
}

std::vector<uint8_t> BuildStamped(const std::vector<uint8_t>& file, uint32_t dataEnd, const std::string& text) {
    // Needs dataEnd <= file.size(); every byte past dataEnd is dropped, whatever it held.
    std::vector<uint8_t> stamped(file.begin(), file.begin() + dataEnd);
    stamped.insert(stamped.end(), text.begin(), text.end());
    stamped.push_back(0);
    return stamped;
}

std::string ReadBlockText(const std::vector<uint8_t>& file, uint32_t dataEnd) {
    // A data end at or past the end of the file means there is no block, so "" is returned.
    if (dataEnd >= file.size()) return std::string();
    // Never reads more than kLaunchBlockReadSize bytes, even when more follow the data end.
    const size_t available = std::min(file.size() - dataEnd, kLaunchBlockReadSize);
    return LaunchBlockText(file.data() + dataEnd, available);
}

PackExit RunPack(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) return UsageError(err, "no command given");
    // --help or -h anywhere on the line wins, even after a command or as an option's value: "stamp
    // --login -h" prints the help and returns Ok.
    if (std::find(args.begin(), args.end(), "--help") != args.end() ||
        std::find(args.begin(), args.end(), "-h") != args.end()) {
        out << kUsage << kHelp;
        return PackExit::Ok;
    }
    // Each command receives the whole argument list, with its own name at args[0].
    if (args[0] == "stamp") return Stamp(args, out, err);
    if (args[0] == "show") return Show(args, out, err);
    if (args[0] == "brand") return Brand(args, out, err);
    if (args[0] == "skin") return Skin(args, out, err);
    return UsageError(err, "unknown command " + args[0]);
}
