// mc-pack: the operator's tool for built shells. It writes ("stamp") the
// launch block at the end of a shell, brands a shell with another skin,
// settings text, icon and addresses ("brand"), packs a skin folder into a
// skin package ("skin"), and shows what a shell carries ("show").
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "toolkit/core/pe_image.h"

// Exit codes, one for each kind of outcome, in step with the --help text.
enum class PackExit : int {
    Ok = 0,
    Usage = 1,          // wrong command line
    Io = 2,             // a file could not be read, written or renamed
    NotImage = 3,       // the input is neither a PE32 (i386) nor a PE32+ (AMD64) image
    BadAddress = 4,     // an address cannot be written into the block
    Signed = 5,         // the image carries a code signature
    TrailingData = 6,   // other data than an earlier block follows the image
    VerifyFailed = 7,   // the block read back differs from what was written
    NoBlock = 8,        // show: the file carries no launch block
    Refused = 9,        // brand, skin: a skin, settings text or icon given was refused
};

// Why the bytes after the image data end cannot simply be replaced, or Ok when they can.
struct StampCheck {
    PackExit exit = PackExit::Ok;
    std::string why;    // what is wrong
    std::string todo;   // what the operator can do about it
};

// The block text for two addresses, or a refusal.
StampCheck ComposeBlockText(const std::string& login, const std::string& service, std::string& text);

// Whether the image may be stamped: not signed, and nothing after its data end but
// possibly an earlier block.
StampCheck CheckStampable(const std::vector<uint8_t>& file, const PeImageInfo& info);

// The file as linked (everything before its data end), followed by the text and one zero byte.
std::vector<uint8_t> BuildStamped(const std::vector<uint8_t>& file, uint32_t dataEnd, const std::string& text);

// The text the shell would read from this file: up to 256 bytes at its data end, to the
// first zero byte.
std::string ReadBlockText(const std::vector<uint8_t>& file, uint32_t dataEnd);

// Runs the tool on its arguments (without the program name).
PackExit RunPack(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
