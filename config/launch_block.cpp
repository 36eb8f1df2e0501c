/*
 * Plain-text helpers for the launch block. They cut the read bytes at the first zero, split the
 * text at "|" and pick one field by index. Empty pieces are dropped, so field numbers count only
 * non-empty pieces.
 */
#include "config/launch_block.h"

#include <algorithm>

std::vector<std::string> SplitString(std::string text, std::string delimiter) {
    std::vector<std::string> pieces;
    if (delimiter.empty()) return pieces;
    size_t start = 0;
    for (size_t at = text.find(delimiter); at != std::string::npos; at = text.find(delimiter, start)) {
        // "a||b" gives {"a", "b"}, so field 1 is "b".
        if (at != start) pieces.push_back(text.substr(start, at - start));
        // Skip the whole delimiter, so that no piece starts with the tail of
        // a delimiter longer than one character.
        start = at + delimiter.size();
    }
    if (start < text.size()) pieces.push_back(text.substr(start));
    return pieces;
}

std::string LaunchBlockText(const uint8_t* bytes, size_t size) {
    const uint8_t* end = std::find(bytes, bytes + size, uint8_t{0});
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(end - bytes));
}

bool SelectLaunchField(const std::string& text, size_t n, std::string& field) {
    // A text with no "|" yields no field at all, not even field 0.
    if (text.find(kLaunchBlockSeparator) == std::string::npos) return false;
    const std::vector<std::string> fields = SplitString(text, std::string(1, kLaunchBlockSeparator));
    if (n >= fields.size()) return false;
    field = fields[n];
    return true;
}
