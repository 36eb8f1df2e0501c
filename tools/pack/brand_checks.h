// What mc-pack brand checks before it writes anything, each piece read the
// way the shell will read it, with the shell's own platform-free readers and
// layout builder. A refusal names the file, the entry or the line and says
// what to do; a warning says what the shell will do instead.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BrandCheck {
    bool ok = true;
    std::string why;                     // what is wrong, when !ok
    std::string todo;                    // what the operator can do about it
    std::vector<std::string> warnings;   // what the shell will make of it otherwise
};

// A skin package as the shell will read it: the three layouts are there,
// every ".xml" entry reads under the markup dialect and builds a control
// tree, and every package image a layout names is there and decodes. The
// optional error panel (navigateError.xml) without a button named "retry"
// or a label named "errorText" is a warning.
// `source` names where the package came from, for the messages.
BrandCheck CheckSkinPackage(const std::vector<uint8_t>& package, const std::string& source);

// A settings text as the shell will read it. Unknown keys, keys the shell
// skips and missing keys but the optional ones are warnings (with the
// default the shell uses); a text that does not read, a size or rectangle the
// shell would read as other numbers than are written, a choice written with
// another value than its choices, an empty client name, one longer than
// kMaxClientNameLength or one holding a backslash (the single-instance guard
// would not work), and a boss key that is not a key combination the shell
// reads, are refused; a boss key that takes characters from other programs
// (Ctrl with Alt, which is AltGr; Shift alone with a letter or digit) is a
// warning.
BrandCheck CheckSettings(const std::vector<uint8_t>& text, const std::string& source);

// The line (from 1) of a UTF-8 text on which the character at `wideOffset`
// of its wide form stands.
size_t LineOfWideOffset(const std::vector<uint8_t>& utf8, size_t wideOffset);
