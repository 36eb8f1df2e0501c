#include "tools/pack/brand_checks.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <map>
#include <memory>
#include <set>

#include "config/client_config.h"
#include "config/key_combination.h"
#include "skin/layout_names.h"
#include "toolkit/core/control.h"
#include "toolkit/core/dialog_builder.h"
#include "toolkit/core/headless_host.h"
#include "toolkit/core/image_description.h"
#include "toolkit/core/markup.h"
#include "toolkit/core/pixels.h"
#include "toolkit/core/text_encoding.h"
#include "toolkit/core/zip_archive.h"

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

// What to give instead of an image the shell does not decode.
std::string ImageHint(ImageStatus status) {
    if (status != ImageStatus::TooLarge) return "give a PNG image";
    const uint64_t side = static_cast<uint64_t>(std::sqrt(static_cast<double>(kMaxImagePixels)));
    return "give a PNG image of at most " + std::to_string(kMaxImagePixels) + " pixels in all, such as " +
           std::to_string(side) + " by " + std::to_string(side) + ", and at most " + std::to_string(kMaxImageSide) +
           " pixels a side";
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
                          ImageHint(status));
    }
    return BrandCheck{};
}

// A control the shell looks for by name in the error panel, of the kind it
// must be, and what players get without it.
struct PanelControl {
    const wchar_t* name;
    const wchar_t* kind;      // interface the control must have
    const char* kindText;
    const char* without;
};

const PanelControl kPanelControls[] = {
    {kPanelRetry, L"Button", "button",
     "players cannot try again at once; the shell still tries again by itself after each countdown"},
    {kPanelErrorText, L"Label", "label", "the panel does not say that the page cannot be reached"},
};

// The optional error panel is built as the shell builds it, a part of a
// window, and searched for the controls the shell fills and listens to. A
// panel without them still shows, so each missing one is a warning. A skin
// without the panel gets none: the browser shows its own error page there.
void WarnOfPanelControls(CZipArchive& archive, const std::string& source, BrandCheck& check) {
    if (archive.FindEntry(kNavigateErrorLayout) < 0) return;
    std::vector<uint8_t> text;
    // A panel that does not read or build is refused by CheckLayout first.
    if (!CDialogBuilder::ExtractLayout(archive, kNavigateErrorLayout, text)) return;
    CHeadlessHost host;
    std::unique_ptr<CControlUI> panel(CDialogBuilder().CreatePart(text.data(), text.size(), host));
    if (!panel) return;
    for (const PanelControl& wanted : kPanelControls) {
        CControlUI* control = panel->FindControl(wanted.name);
        if (control != nullptr && control->GetInterface(wanted.kind) != nullptr) continue;
        check.warnings.push_back(source + ": the error panel " + Narrow(kNavigateErrorLayout) + " has no " +
                                 wanted.kindText + " named \"" + Narrow(wanted.name) + "\"; " + wanted.without);
    }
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

using Setting = CMicroClientConfig::Setting;

// The numbers the record holds for a rectangle or a size, in the order they
// are written; none for a text.
std::vector<int32_t> NumbersOf(const CMicroClientConfig& record, const Setting& setting) {
    switch (setting.kind) {
    case SettingKind::Rectangle: {
        const UIRect& r = record.*setting.rect;
        return {r.left, r.top, r.right, r.bottom};
    }
    case SettingKind::Size: {
        const UISize& size = record.*setting.size;
        return {size.cx, size.cy};
    }
    case SettingKind::Text:
    case SettingKind::Choice: break;
    }
    return {};
}

std::string JoinNumbers(const std::vector<int32_t>& numbers) {
    std::string text;
    for (size_t i = 0; i < numbers.size(); ++i) text += (i ? ", " : "") + std::to_string(numbers[i]);
    return text;
}

// What the shell holds for a setting the text does not give.
std::string DefaultText(const Setting& setting) {
    const CMicroClientConfig fresh;
    if (setting.kind == SettingKind::Rectangle || setting.kind == SettingKind::Size)
        return JoinNumbers(NumbersOf(fresh, setting));
    const CUIString& text = fresh.*setting.text;
    return text.IsEmpty() ? "empty" : "\"" + Narrow(text.Str()) + "\"";
}

// Warns of a size of no area and of a rectangle whose edges are swapped:
// the shell takes them as they stand.
void WarnOfShape(const Setting& setting, const CMicroClientConfig& record, const std::string& where,
                 BrandCheck& check) {
    const std::vector<int32_t> n = NumbersOf(record, setting);
    const bool noArea = setting.kind == SettingKind::Size && (n[0] <= 0 || n[1] <= 0);
    const bool swapped = setting.kind == SettingKind::Rectangle && (n[2] < n[0] || n[3] < n[1]);
    const std::string is = where + ": " + Narrow(setting.key) + " is " + JoinNumbers(n) + ": ";
    if (noArea)
        check.warnings.push_back(is + "a width or height of 0 or less; the shell makes the window that size, which "
                                      "leaves nothing to see");
    if (swapped)
        check.warnings.push_back(is + "its right edge lies left of its left edge or its bottom above its top; the "
                                      "shell places it as written, with no area");
}

void Fail(BrandCheck& check, std::string why, std::string todo) {
    check.ok = false;
    check.why = std::move(why);
    check.todo = std::move(todo);
}

// Refuses a size or rectangle that the shell read as other numbers than the
// ones written in `value`.
bool CheckNumbers(const Setting& setting, const std::wstring& value, const CMicroClientConfig& record,
                  const std::string& where, BrandCheck& check) {
    const std::vector<int32_t> read = NumbersOf(record, setting);
    std::vector<int64_t> written;
    const bool fits = WrittenNumbers(value, written);
    bool same = fits && written.size() == read.size();
    for (size_t i = 0; same && i < read.size(); ++i) same = written[i] == read[i];
    if (same) return true;
    const char* what = setting.kind == SettingKind::Size ? "two numbers (width, height)"
                                                          : "four numbers (left, top, right, bottom)";
    Fail(check,
         where + ": " + Narrow(setting.key) + " is \"" + Narrow(value) + "\", which the shell reads as " +
             JoinNumbers(read),
         std::string("write ") + what + " separated by one character each, such as a comma");
    return false;
}

// The values of a choice, as the messages list them: "1" or "0".
std::string ChoicesText(const Setting& setting) {
    std::string text;
    for (const wchar_t* const* choice = setting.choices; *choice != nullptr; ++choice) {
        const bool last = choice[1] == nullptr;
        text += std::string(choice == setting.choices ? "" : last ? " or " : ", ") + Narrow(*choice);
    }
    return text;
}

// Refuses a choice written with a value that is none of its choices, which
// the shell would ignore.
bool CheckChoice(const Setting& setting, const std::wstring& value, const std::string& where, BrandCheck& check) {
    if (setting.IsChoice(value.c_str())) return true;
    Fail(check,
         where + ": " + Narrow(setting.key) + " is \"" + Narrow(value) + "\", which is not one of " +
             ChoicesText(setting) + "; the shell would ignore it",
         "write one of " + ChoicesText(setting) + ", or leave " + Narrow(setting.key) + " out");
    return false;
}

// Refuses a boss key the shell cannot read (it would have none) and warns of
// combinations that take characters from other programs: Ctrl with Alt is
// AltGr on many keyboard layouts, Shift alone with a letter or digit types it.
void CheckBossKey(const CMicroClientConfig& record, const std::string& where, BrandCheck& check) {
    const std::wstring& value = record.GetBossKey().Str();
    const KeyCombinationResult read = ReadKeyCombination(value);
    const std::string is = where + ": bossKey \"" + Narrow(value) + "\"";
    if (read.IsMalformed()) {
        Fail(check,
             is + " is not a key combination the shell reads: " + read.Description() +
                 "; the shell would have no boss key",
             "write modifiers (Ctrl, Alt, Shift, Win) and one key (a letter, a digit or F1-F24) joined by \"+\", "
             "such as <bossKey value=\"Alt+Shift+Q\"/>, or an empty value for no boss key");
        return;
    }
    const KeyCombination& keys = read.combination;
    const unsigned ctrlAlt = kModifierCtrl | kModifierAlt;
    if ((keys.modifiers & ctrlAlt) == ctrlAlt)
        check.warnings.push_back(is +
                                 " holds Ctrl and Alt together, which is AltGr on many keyboard layouts: as a "
                                 "system-wide hotkey it takes the character AltGr types with that key (such as "
                                 "\"@\") from every program while the shell runs");
    if (keys.modifiers == kModifierShift && !keys.IsFunctionKey())
        check.warnings.push_back(is +
                                 " is Shift with a letter or digit alone: as a system-wide hotkey it takes that "
                                 "character from every program while the shell runs");
}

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
    for (const wchar_t* layout : kShellLayouts) {
        const std::string name = Narrow(layout);
        if (archive.FindEntry(layout) < 0)
            return Refuse(source + ": the package holds no " + name + "; without it players get \"加载资源文件失败\"",
                          "add " + name + " to the skin folder and to its package.txt");
    }
    for (int i = 0; i < archive.GetEntryCount(); ++i) {
        const std::string entry = archive.GetEntryName(i);
        std::string lower = entry;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
        if (lower.size() < 4 || lower.compare(lower.size() - 4, 4, ".xml") != 0) continue;
        BrandCheck layout = CheckLayout(archive, source, entry);
        if (!layout.ok) return layout;
    }
    BrandCheck check;
    WarnOfPanelControls(archive, source, check);
    return check;
}

BrandCheck CheckSettings(const std::vector<uint8_t>& text, const std::string& source) {
    CConfigMarkup reader;
    if (!reader.LoadFromMem(text.data(), text.size())) {
        const MarkupResult& result = reader.GetLastResult();
        return Refuse(source + " does not read, line " + std::to_string(LineOfWideOffset(text, result.offset)) +
                          ": " + result.Description() + "; the shell would use the default of every setting",
                      "mend the markup at that line");
    }
    // What the shell reads: the record it fills, and the value each setting
    // was given last, which is the one the record holds.
    CMicroClientConfig record;
    reader.FillClientConfig(&record);
    std::map<const Setting*, std::wstring> given;
    BrandCheck check;
    reader.VisitSettings([&](const wchar_t* key, const wchar_t* value, bool taken) {
        const Setting* setting = CMicroClientConfig::FindSetting(key);
        if (setting == nullptr)
            check.warnings.push_back(source + ": " + Narrow(key) + " is not a setting of the shell; it is ignored");
        else if (!taken)
            check.warnings.push_back(source + ": " + Narrow(key) +
                                     " is skipped: the shell reads only a first attribute named \"value\"");
        else
            given[setting] = value;
    });
    for (const Setting& setting : CMicroClientConfig::kSettings) {
        if (given.count(&setting) == 0 && !setting.IsOptional())
            check.warnings.push_back(source + ": " + Narrow(setting.key) + " is not set; the shell uses " +
                                     DefaultText(setting));
    }
    for (const auto& [setting, value] : given) {
        if (setting->kind == SettingKind::Text) continue;
        if (setting->kind == SettingKind::Choice) {
            if (!CheckChoice(*setting, value, source, check)) return check;
            continue;
        }
        if (!CheckNumbers(*setting, value, record, source, check)) return check;
        WarnOfShape(*setting, record, source, check);
    }

    CheckBossKey(record, source, check);
    if (!check.ok) return check;

    const std::wstring& clientName = record.GetClientName().Str();
    if (clientName.empty())
        Fail(check,
             source + ": clientName is empty; the shell names its single-instance guard after it, and an empty "
                      "name guards nothing",
             "set clientName to the game's title, such as <clientName value=\"Vantrel\"/>");
    else if (Utf16Length(clientName) > kMaxClientNameLength)
        Fail(check,
             source + ": clientName is longer than " + std::to_string(kMaxClientNameLength) + " UTF-16 units (" +
                 std::to_string(Utf16Length(clientName)) +
                 "); the shell's single-instance guard and notification-area tip hold no more, and past the "
                 "guard's limit two copies of the shell would run side by side",
             "shorten clientName to at most " + std::to_string(kMaxClientNameLength) + " characters");
    else if (clientName.find(L'\\') != std::wstring::npos)
        Fail(check,
             source + ": clientName \"" + Narrow(clientName) +
                 "\" holds a backslash, which no single-instance guard's name may hold",
             "remove the backslash from clientName");
    return check;
}
