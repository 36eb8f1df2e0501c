#include "tools/pack/brand_checks.h"

#include <algorithm>
#include <cwctype>
#include <map>
#include <memory>
#include <set>

#include "toolkit/core/control.h"
#include "toolkit/core/dialog_builder.h"
#include "toolkit/core/headless_host.h"
#include "toolkit/core/image_description.h"
#include "toolkit/core/int_list.h"
#include "toolkit/core/markup.h"
#include "toolkit/core/pixels.h"
#include "toolkit/core/text_encoding.h"
#include "toolkit/core/zip_archive.h"

const char* const kShellLayouts[3] = {"login.xml", "loginWebWnd.xml", "playGameWindow.xml"};

namespace {

// Image files the shell reads are capped at this size.
constexpr size_t kMaxImageFileBytes = size_t{64} << 20;

std::string Narrow(const std::wstring& text) { return WideToUtf8(text); }

BrandCheck Refuse(std::string why, std::string todo) {
    BrandCheck check;
    check.ok = false;
    check.why = std::move(why);
    check.todo = std::move(todo);
    return check;
}

bool EndsWith(const std::wstring& text, const std::wstring& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The package images a layout names: those of every attribute whose name
// ends with "image" (bkimage, normalimage, hotimage, ...), read as image
// descriptions, and those of the Image elements. Images of other resource
// types are the program's own, not the package's.
std::set<std::wstring> PackageImagesOf(const CMarkup& layout) {
    std::set<std::wstring> names;
    std::vector<CMarkupNode> pending{layout.GetRoot()};
    while (!pending.empty()) {
        const CMarkupNode node = pending.back();
        pending.pop_back();
        if (!node.IsValid()) continue;
        for (int i = 0; i < node.GetAttributeCount(); ++i) {
            const std::wstring attribute = node.GetAttributeName(i);
            if (!EndsWith(attribute, L"image")) continue;
            for (const ImageDrawItem& item : ReadImageDescription(node.GetAttributeValue(i)))
                if (item.resType.IsEmpty()) names.insert(item.name.GetData());
        }
        if (std::wstring(node.GetName()) == L"Image" && node.HasAttribute(L"name") &&
            std::wstring(node.GetAttributeValue(L"restype")).empty())
            names.insert(node.GetAttributeValue(L"name"));
        pending.push_back(node.GetSibling());
        pending.push_back(node.GetChild());
    }
    names.erase(std::wstring());
    return names;
}

BrandCheck CheckLayout(CZipArchive& archive, const std::string& source, const std::string& entry) {
    std::vector<uint8_t> text;
    if (!CDialogBuilder::ExtractLayout(archive, Utf8ToWide(entry).c_str(), text))
        return Refuse(source + ": the layout " + entry + " cannot be read: " + archive.GetLastErrorText(),
                      "a layout must be a text of at most 4 MB in the package");
    CMarkup markup;
    if (!markup.LoadFromMem(text.data(), text.size())) {
        const MarkupResult& result = markup.GetLastResult();
        return Refuse(source + ": the layout " + entry + " does not read, line " +
                          std::to_string(LineOfWideOffset(text, result.offset)) + ": " + result.Description(),
                      "mend the markup at that line; the shell would show \"加载资源文件失败\" and end");
    }
    CHeadlessHost host;
    std::unique_ptr<CControlUI> root(CDialogBuilder().Create(markup, &host));
    if (!root)
        return Refuse(source + ": the layout " + entry + " builds no control: its root element holds no element "
                          "the shell builds a control from",
                      "put the window's controls inside the layout's root element");
    for (const std::wstring& image : PackageImagesOf(markup)) {
        const std::string name = Narrow(image);
        std::vector<uint8_t> bytes;
        if (archive.FindEntry(image.c_str()) < 0)
            return Refuse(source + ": the layout " + entry + " names the image " + name +
                              ", which the package does not hold",
                          "add " + name + " to the skin folder and to its package.txt");
        if (!archive.Extract(image.c_str(), kMaxImageFileBytes, bytes))
            return Refuse(source + ": the image " + name + " cannot be read: " + archive.GetLastErrorText(),
                          "give an image file of at most 64 MB");
        RgbaImage decoded;
        const ImageStatus status = DecodeRgba(bytes.data(), bytes.size(), decoded, kMaxImagePixels);
        if (status != ImageStatus::Ok)
            return Refuse(source + ": the image " + name + " named by " + entry + " does not decode: " +
                              DescribeImageStatus(status),
                          "give a PNG image of at most 16384 pixels a side");
    }
    return BrandCheck{};
}

// The numbers an operator wrote: every run of digits with the sign before it.
bool WrittenNumbers(const std::wstring& value, std::vector<int64_t>& numbers) {
    for (size_t i = 0; i < value.size();) {
        const bool sign = (value[i] == L'-' || value[i] == L'+') && i + 1 < value.size() && iswdigit(value[i + 1]);
        if (!sign && !iswdigit(value[i])) {
            ++i;
            continue;
        }
        const bool negative = value[i] == L'-';
        if (sign) ++i;
        int64_t number = 0;
        while (i < value.size() && iswdigit(value[i])) {
            number = number * 10 + (value[i] - L'0');
            if (number > INT32_MAX + int64_t{1}) return false;
            ++i;
        }
        numbers.push_back(negative ? -number : number);
    }
    return true;
}

std::string JoinNumbers(const int32_t* numbers, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += (i ? ", " : "") + std::to_string(numbers[i]);
    return text;
}

// Refuses a size or rectangle that the shell's number reader takes for
// other numbers than the ones written.
bool CheckNumbers(const std::wstring& key, const std::wstring& value, int count, const std::string& where,
                  BrandCheck& check) {
    int32_t read[4] = {};
    ParseIntList(value.c_str(), read, count);
    std::vector<int64_t> written;
    const bool fits = WrittenNumbers(value, written);
    bool same = fits && written.size() == static_cast<size_t>(count);
    for (int i = 0; same && i < count; ++i) same = written[static_cast<size_t>(i)] == read[i];
    if (same) return true;
    const char* what = count == 2 ? "two numbers (width, height)" : "four numbers (left, top, right, bottom)";
    check = Refuse(where + ": " + Narrow(key) + " is \"" + Narrow(value) + "\", which the shell reads as " +
                       JoinNumbers(read, count),
                   std::string("write ") + what + " separated by one character each, such as a comma");
    return false;
}

struct Setting {
    const wchar_t* key;
    int numbers;              // 0 for a text
    const char* byDefault;    // what the shell uses without it
};

const Setting kSettings[] = {
    {L"loginFrameSize", 2, "0, 0: a login window of no size"},
    {L"loginWebRect", 4, "0, 0, 0, 0: the login page frame covers the whole login window"},
    {L"miniRect", 4, "0, 0, 0, 0: the minimise button has no size"},
    {L"closeRect", 4, "0, 0, 0, 0: the close button has no size"},
    {L"loginURL", 0, "empty; nothing reads it"},
    {L"playGamekeyWord", 0, "empty: the login page's first navigation opens the game"},
    {L"clientName", 0, "empty"},
};

}  // namespace

size_t LineOfWideOffset(const std::vector<uint8_t>& utf8, size_t wideOffset) {
    const std::wstring wide = Utf8ToWide(std::string(utf8.begin(), utf8.end()));
    const size_t end = std::min(wideOffset, wide.size());
    return 1 + static_cast<size_t>(std::count(wide.begin(), wide.begin() + static_cast<std::ptrdiff_t>(end), L'\n'));
}

BrandCheck CheckSkinPackage(const std::vector<uint8_t>& package, const std::string& source) {
    CZipArchive archive;
    if (!archive.Open(package.data(), package.size()))
        return Refuse(source + ": not a ZIP archive the shell can open", "pack the skin folder with mc-pack");
    for (const char* layout : kShellLayouts) {
        if (archive.FindEntry(layout) < 0)
            return Refuse(source + ": the package holds no " + layout + "; without it players get \"加载资源文件失败\"",
                          std::string("add ") + layout + " to the skin folder and to its package.txt");
    }
    for (int i = 0; i < archive.GetEntryCount(); ++i) {
        const std::string entry = archive.GetEntryName(i);
        std::string lower = entry;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
        if (lower.size() < 4 || lower.compare(lower.size() - 4, 4, ".xml") != 0) continue;
        BrandCheck layout = CheckLayout(archive, source, entry);
        if (!layout.ok) return layout;
    }
    return BrandCheck{};
}

BrandCheck CheckSettings(const std::vector<uint8_t>& text, const std::string& source) {
    CMarkup markup;
    if (!markup.LoadFromMem(text.data(), text.size())) {
        const MarkupResult& result = markup.GetLastResult();
        return Refuse(source + " does not read, line " + std::to_string(LineOfWideOffset(text, result.offset)) +
                          ": " + result.Description() + "; the shell would use the default of every setting",
                      "mend the markup at that line");
    }
    BrandCheck check;
    std::map<std::wstring, std::wstring> values;   // the last occurrence wins, as in the shell
    for (CMarkupNode child = markup.GetRoot().GetChild(); child.IsValid(); child = child.GetSibling()) {
        const std::wstring key = child.GetName();
        const bool known = std::any_of(std::begin(kSettings), std::end(kSettings),
                                       [&](const Setting& s) { return key == s.key; });
        if (!known) {
            check.warnings.push_back(source + ": " + Narrow(key) + " is not a setting of the shell; it is ignored");
            continue;
        }
        if (std::wstring(child.GetAttributeName(0)) != L"value") {
            check.warnings.push_back(source + ": " + Narrow(key) +
                                     " is skipped: the shell reads only a first attribute named \"value\"");
            continue;
        }
        values[key] = child.GetAttributeValue(0);
    }
    for (const Setting& setting : kSettings) {
        auto found = values.find(setting.key);
        if (found == values.end()) {
            check.warnings.push_back(source + ": " + Narrow(setting.key) + " is not set; the shell uses " +
                                     setting.byDefault);
            continue;
        }
        if (setting.numbers != 0 && !CheckNumbers(setting.key, found->second, setting.numbers, source, check))
            return check;
    }
    auto name = values.find(L"clientName");
    const std::wstring clientName = name == values.end() ? std::wstring() : name->second;
    if (clientName.empty())
        return Refuse(source + ": clientName is empty; the shell names its single-instance guard after it, and "
                               "an empty name guards nothing",
                      "set clientName to the game's title, such as <clientName value=\"Vantrel\"/>");
    if (clientName.find(L'\\') != std::wstring::npos)
        return Refuse(source + ": clientName \"" + Narrow(clientName) +
                          "\" holds a backslash, which no single-instance guard's name may hold",
                      "remove the backslash from clientName");
    return check;
}
