// Feeds arbitrary wide text and flags to the rule for the pages' requests
// for new windows. Whatever the text, an address that goes to the default
// browser begins with "http://" or "https://" in some letter case, and holds
// no space, control character, double quote or backslash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "windows/core/new_window_rule.h"

namespace {

bool StartsWithNoCase(const std::vector<wchar_t>& text, const char* lower) {
    for (size_t i = 0; lower[i] != '\0'; ++i) {
        if (i >= text.size()) return false;
        wchar_t c = text[i];
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
        if (c != static_cast<wchar_t>(lower[i])) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const uint32_t flags = data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<uint32_t>(data[3]) << 24);
    // One wide character per byte pair, terminated: nothing may be read past the zero.
    std::vector<wchar_t> text;
    for (size_t i = 4; i + 1 < size; i += 2) text.push_back(static_cast<wchar_t>(data[i] | (data[i + 1] << 8)));
    text.push_back(L'\0');
    const NewWindowAction action = DecideNewWindow(false, text.data(), flags);
    if (action == NewWindowAction::HandOff) std::abort();
    if (action != NewWindowAction::OpenInBrowser) return 0;
    if ((flags & kNewWindowUserInitiated) == 0) std::abort();
    if (!StartsWithNoCase(text, "http://") && !StartsWithNoCase(text, "https://")) std::abort();
    for (const wchar_t* c = text.data(); *c != L'\0'; ++c)
        if (*c <= L' ' || *c == 0x7F || *c == L'"' || *c == L'\\') std::abort();
    return 0;
}
