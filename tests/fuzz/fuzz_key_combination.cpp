// Feeds arbitrary wide text to the key combination reader: whatever it
// reads as a combination is written back in the fixed form, which reads as
// the same combination again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "config/key_combination.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::wstring text;
    for (size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<wchar_t>(data[i] | (data[i + 1] << 8)));
    const KeyCombinationResult read = ReadKeyCombination(text);
    volatile size_t sink = read.Description().size();
    (void)sink;
    if (read.status != KeyCombinationStatus::Ok) return 0;
    if (read.combination.modifiers == 0 || !read.combination.IsSet()) std::abort();
    if (!(ReadKeyCombination(KeyCombinationText(read.combination)).combination == read.combination)) std::abort();
    return 0;
}
