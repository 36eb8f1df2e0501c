#include "toolkit/core/image_description.h"

#include "toolkit/core/int_list.h"
#include "toolkit/core/markup.h"

#include <cwchar>
#include <string>

namespace {

constexpr wchar_t kApostrophe = L'\'';
constexpr wchar_t kSpace = L' ';
constexpr uint32_t kByteMask = 0xFFu;

const wchar_t* SkipBlanks(const wchar_t* p) {
    while (IsBlank(*p)) ++p;
    return p;
}

// The state of one reading: the values collected so far, whether the current
// pass has already named an image, and the items drawn before the last one.
struct Reader {
    ImageDrawItem current;
    bool namedInPass = false;
    std::vector<ImageDrawItem> items;

    void Emit(const ImageDrawItem& item) {
        if (!item.name.IsEmpty()) items.push_back(item);
    }

    // `file` and `res` both draw an image named earlier in this pass before
    // switching to the new name; only `file` counts as naming one.
    void SwitchImage(const std::wstring& value, bool countsAsNamed) {
        if (namedInPass) Emit(current);
        current.name = CUIString(value);
        if (countsAsNamed) namedInPass = true;
    }

    void Apply(const std::wstring& key, const std::wstring& value);
    void ReadPass(const wchar_t* text);
};

void Reader::Apply(const std::wstring& key, const std::wstring& value) {
    const wchar_t* v = value.c_str();
    if (key == L"file") {
        SwitchImage(value, true);
    } else if (key == L"res") {
        SwitchImage(value, false);
    } else if (key == L"restype") {
        current.resType = CUIString(value);
        namedInPass = true;
    } else if (key == L"dest") {
        current.dest = ParseRect(v);
        current.hasDest = true;
    } else if (key == L"source") {
        current.source = ParseRect(v);
    } else if (key == L"corner") {
        current.corner = ParseRect(v);
    } else if (key == L"mask") {
        current.mask = ParseColor(v);
    } else if (key == L"fade") {
        // Only the lowest byte counts: 256 reads as 0, -1 as 255.
        current.fade = static_cast<uint8_t>(static_cast<uint32_t>(ParseNumber(v)) & kByteMask);
    } else if (key == L"hole") {
        current.hole = ParseBool(v);
    } else if (key == L"xtiled") {
        current.xtiled = ParseBool(v);
    } else if (key == L"ytiled") {
        current.ytiled = ParseBool(v);
    }
    // Any other key is ignored.
}

void Reader::ReadPass(const wchar_t* text) {
    namedInPass = false;
    const wchar_t* p = text;
    for (;;) {
        p = SkipBlanks(p);
        const wchar_t* keyStart = p;
        while (*p != L'\0' && *p != L'=' && !IsBlank(*p)) ++p;
        std::wstring key(keyStart, p);

        p = SkipBlanks(p);
        if (*p != L'=') return;
        p = SkipBlanks(p + 1);
        if (*p != kApostrophe) return;
        const wchar_t* valueStart = ++p;
        while (*p != L'\0' && *p != kApostrophe) ++p;
        if (*p != kApostrophe) return;
        std::wstring value(valueStart, p);

        if (!value.empty()) Apply(key, value);
        // Only a space may follow a closing apostrophe; anything else,
        // a tab or line break included, ends the description.
        if (p[1] != kSpace) return;
        p += 2;
    }
}

}  // namespace

std::vector<ImageDrawItem> ReadImageDescription(const wchar_t* description, const wchar_t* modify) {
    Reader reader;
    const wchar_t* text = description ? description : L"";
    reader.current.name = CUIString(text);
    reader.ReadPass(text);
    if (modify) reader.ReadPass(modify);
    reader.Emit(reader.current);
    return std::move(reader.items);
}
