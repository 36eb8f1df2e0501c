// Packing a skin folder into the skin package: the ZIP archive that becomes
// the shell's "ZIPRES" resource. The build, the tests and mc-pack's brand
// command all pack skins with this code.
//
// The package holds exactly the files its order file names (package.txt in
// the folder unless another is given), one name a line, in that order, at
// the archive's root, every one deflated (never stored, however small: the
// package format expects method 8 for all of them). The same files always
// give the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/core/zip_archive.h"

// The longest entry name the shell can find: its reader looks up no longer one.
constexpr size_t kMaxSkinEntryName = CZipArchive::kMaxNameChars;

// The entry names of an order file's text: one per line, surrounding white
// space and blank lines ignored.
std::vector<std::string> ReadSkinOrder(const std::string& text);

// Why `name` cannot be an entry of the package, or "" when it can: it must
// be printable ASCII, a plain file name (no folder, no drive or ":", not "."
// or ".."), and at most kMaxSkinEntryName characters long.
std::string SkinEntryNameProblem(const std::string& name);

// Packs the folder `skinDir` with the order file `orderFile` (empty:
// skinDir/package.txt). False, with the reason in `why` naming the file or
// the entry, when the order file is missing or empty or names more entries
// than a package holds (CZipWriter::kMaxEntries), a name breaks the
// rules, two names differ only in letter case (the shell would find only the
// first), a listed file is a link whose target lies outside the folder, a
// listed file cannot be read, or a twice-size picture (NAME@2x.png, see
// image_variants.h) is listed without its NAME.png, does not decode, or is
// not exactly twice its 1x picture's width and height.
bool PackSkin(const std::string& skinDir, const std::string& orderFile, std::vector<uint8_t>& package,
              std::string& why);
