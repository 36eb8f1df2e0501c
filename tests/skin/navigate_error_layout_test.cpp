// The shipped panel navigateError.xml, built as the shell builds it (a part
// of a window that may have fonts of its own) and given the rectangles the
// browser has: the login page frame's web area and the game window's
// browser area, at 100% to 200%. Its content must stay inside, centred,
// in order and legible at every one of them.
#include <doctest/doctest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "skin/layout_names.h"
#include "tests/support/files.h"
#include "toolkit/core/container.h"
#include "toolkit/core/dialog_builder.h"
#include "toolkit/core/headless_host.h"
#include "toolkit/core/label.h"
#include "toolkit/core/text_encoding.h"

namespace {

// A window at a display scale that holds `ownFonts` fonts before the
// panel's. A font's line is taken as 1.4 times its character height: a
// little more than the line of the fonts Chinese is drawn with behind the
// panel's Tahoma (Microsoft YaHei's is 1.32 on Windows; Wine links WenQuanYi).
class PanelHost : public CHeadlessHost {
public:
    PanelHost(UIScale scale, int ownFonts) : m_scale(scale), fonts(static_cast<size_t>(ownFonts)) {}

    UIScale GetScale() const override { return m_scale; }
    void AddFont(const UIFontRequest& font) override { fonts.push_back(font); }
    int GetFontCount() const override { return static_cast<int>(fonts.size()); }
    int GetFontHeight(int index) const override {
        const bool known = index >= 0 && index < GetFontCount();
        return (known ? fonts[static_cast<size_t>(index)].size : m_scale.Length(12)) * 14 / 10 + 1;
    }

private:
    UIScale m_scale;

public:
    std::vector<UIFontRequest> fonts;
};

std::vector<uint8_t> PanelLayout() {
    const std::vector<uint8_t> bytes =
        testsupport::ReadFileBytes(std::string(MC_SOURCE_DIR) + "/skin/" + WideToUtf8(kNavigateErrorLayout));
    REQUIRE_FALSE(bytes.empty());
    return bytes;
}

CLabelUI* LabelNamed(CControlUI& root, const wchar_t* name) {
    CControlUI* control = root.FindControl(name);
    REQUIRE_MESSAGE(control != nullptr, WideToUtf8(name));
    auto* label = static_cast<CLabelUI*>(control->GetInterface(L"Label"));
    REQUIRE_MESSAGE(label != nullptr, WideToUtf8(name));
    return label;
}

struct Placed {
    const char* where;
    UIRect area;    // the browser's rectangle in its window, in device pixels
    int dpi;
    int ownFonts;   // fonts the window's own layout declares before the panel's
};

// The panel's controls, top to bottom, with the number of characters of the
// longest text each one shows (the shell's texts; "重试" is the layout's).
// The shell finds them by name; "retry" must be a button, which reports a
// click.
struct Text {
    const wchar_t* name;
    int characters;
    bool button;
};
const Text kTexts[] = {
    {L"errorText", 15, false},    // 网络连接失败，请检查网络后重试
    {L"errorDetail", 10, false},  // 0x800C0007; 无法连接服务器
    {L"retry", 2, true},          // 重试
    {L"countdown", 8, false},     // 60秒后自动重试
};

}  // namespace

TEST_CASE("the error panel fits, centred and in order, in every area the shell gives it") {
    // The login page frame's web area is 601 by 320 at 100%; the game
    // window's browser area lies below its 32-pixel title bar between
    // 2-pixel strips, at its default size and maximised on 1920 by 1080.
    const Placed places[] = {
        {"login page frame at 100%", {0, 0, 601, 320}, 96, 0},
        {"login page frame at 125%", {0, 0, 751, 400}, 120, 0},
        {"login page frame at 150%", {0, 0, 902, 480}, 144, 0},
        {"login page frame at 200%", {0, 0, 1202, 640}, 192, 0},
        {"game window at its default size", {2, 32, 632, 421}, 96, 1},
        {"game window maximised at 100%", {2, 32, 1918, 1032}, 96, 1},
        {"game window maximised at 150%", {3, 48, 1917, 1032}, 144, 1},
    };
    const std::vector<uint8_t> layout = PanelLayout();
    for (const Placed& place : places) {
        CAPTURE(place.where);
        const UIScale scale(place.dpi);
        PanelHost host(scale, place.ownFonts);
        std::unique_ptr<CControlUI> root(CDialogBuilder().CreatePart(layout.data(), layout.size(), host));
        REQUIRE(root != nullptr);
        REQUIRE(root->AsContainer() != nullptr);
        // It takes the rectangle it is given, as the browser had it.
        CHECK(root->GetFixedWidth() == 0);
        CHECK(root->GetFixedHeight() == 0);
        CHECK_FALSE(root->IsFloat());
        root->SetPos(place.area);
        const UIRect& area = root->GetPos();
        REQUIRE(area == place.area);

        int previousBottom = area.top;
        int contentTop = 0;
        for (const Text& text : kTexts) {
            CAPTURE(WideToUtf8(text.name));
            CLabelUI* label = LabelNamed(*root, text.name);
            CHECK((label->GetInterface(L"Button") != nullptr) == text.button);
            REQUIRE(label->IsVisible());
            const UIRect& r = label->GetPos();
            if (&text == &kTexts[0]) contentTop = r.top;
            // Inside the panel, below the one before, centred across.
            CHECK(r.left >= area.left);
            CHECK(r.right <= area.right);
            CHECK(r.top >= previousBottom);
            CHECK(r.bottom <= area.bottom);
            CHECK(std::abs((r.left + r.right) - (area.left + area.right)) <= 1);
            previousBottom = r.bottom;
            // In a font of the panel's own, counted past the window's fonts.
            const int font = label->GetFont() - place.ownFonts;
            REQUIRE(font >= 0);
            REQUIRE(label->GetFont() < host.GetFontCount());
            // Tall enough for a line of its font, and wide enough for its
            // longest text at one character height per character.
            CHECK(r.bottom - r.top >= host.GetFontHeight(label->GetFont()));
            CHECK(r.right - r.left >= text.characters * host.fonts[static_cast<size_t>(label->GetFont())].size);
        }
        // As much room above the content as below it, and some either way.
        const int above = contentTop - area.top, below = area.bottom - previousBottom;
        CHECK(std::abs(above - below) <= 1);
        CHECK(above >= scale.Length(24));
    }
}
