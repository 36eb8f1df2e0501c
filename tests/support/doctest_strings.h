// Readable failure messages for the wide texts and lists of them that tests
// compare (UTF-8).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include <doctest/doctest.h>

namespace doctest {
// The list is printed in braces, its items separated by ", " with none before the first: {L"a",
// L"b"} prints {"a", "b"}, and an empty list prints {}.
template <>
struct StringMaker<std::wstring> {
    static String convert(const std::wstring& text) {
        // A null buffer with length -1 asks only for the size, which includes the terminating
        // null: L"ab" gives 3.
        const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
        // When the conversion fails (0), one null byte still makes c_str() valid, so the text
        // shows as "".
        std::string utf8(bytes > 0 ? static_cast<size_t>(bytes) : 1, '\0');
        if (bytes > 0) ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &utf8[0], bytes, nullptr, nullptr);
        return String("\"") + utf8.c_str() + "\"";
    }
};
template <>
struct StringMaker<std::vector<std::wstring>> {
    static String convert(const std::vector<std::wstring>& list) {
        String out = "{";
        for (size_t i = 0; i < list.size(); ++i) out += (i ? ", " : "") + StringMaker<std::wstring>::convert(list[i]);
        return out + "}";
    }
};
template <>
struct StringMaker<std::vector<long>> {
    static String convert(const std::vector<long>& list) {
        String out = "{";
        for (size_t i = 0; i < list.size(); ++i) out += (i ? ", " : "") + toString(list[i]);
        return out + "}";
    }
};
}  // namespace doctest
