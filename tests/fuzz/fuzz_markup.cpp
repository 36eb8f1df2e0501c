// Feeds arbitrary bytes to the markup reader and walks whatever loads.
#include <cstddef>
#include <cstdint>
#include <cwchar>

#include "toolkit/core/markup.h"

namespace {

// Adds up the lengths of every name, value and attribute string of a node, its later siblings and,
// recursively, their children, so each string is read to its end.
size_t Walk(const CMarkupNode& first) {
    size_t total = 0;
    for (CMarkupNode node = first; node.IsValid(); node = node.GetSibling()) {
        total += std::wcslen(node.GetName()) + std::wcslen(node.GetValue());
        for (int i = 0; i < node.GetAttributeCount(); ++i) {
            total += std::wcslen(node.GetAttributeName(i)) + std::wcslen(node.GetAttributeValue(i));
        }
        // The lookup by name runs even where no such attribute exists.
        total += std::wcslen(node.GetAttributeValue(L"name"));
        total += Walk(node.GetChild());
    }
    return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CMarkup doc;
    if (doc.LoadFromMem(data, size, 0)) {
        // volatile keeps the walk from being optimized away.
        volatile size_t sink = Walk(doc.GetRoot());
        (void)sink;
    }
    return 0;
}
