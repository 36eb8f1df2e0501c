// What the commands of mc-pack share: refusals and how they are reported,
// reading an image, and printing bytes readably.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "toolkit/core/pe_image.h"
#include "tools/pack/pack.h"

StampCheck Refuse(PackExit exit, std::string why, std::string todo);
// Prints "mc-pack: error: ..." and what to do; returns the refusal's exit code.
PackExit Report(std::ostream& err, const StampCheck& check);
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

// The commands, each given the whole command line (args[0] is its name).
PackExit Stamp(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
PackExit Show(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
PackExit Brand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
PackExit Skin(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
