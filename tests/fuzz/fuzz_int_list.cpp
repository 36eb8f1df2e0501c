// Feeds arbitrary wide text to the number readers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "toolkit/core/int_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One wide character per byte pair, terminated: nothing may be read past the zero.
    std::vector<wchar_t> text;
    for (size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<wchar_t>(data[i] | (data[i + 1] << 8)));
    text.push_back(L'\0');
    int32_t numbers[4];
    ParseIntList(text.data(), numbers, 4);
    ParseIntList(text.data(), numbers, 2);
    volatile int64_t sink = static_cast<int64_t>(numbers[0]) + ParseNumber(text.data()) + ParseColor(text.data()) +
                            ParseBool(text.data());
    (void)sink;
    return 0;
}
