// Benchmarks of the platform-free core, built natively with optimisation and
// without sanitizers:
//  - reading markup against pugixml on the shipped layouts and a synthetic
//    layout of about 4 MB;
//  - loading loginBg.png from the skin package (inflate, decode, premultiply,
//    mask) against decoding the same PNG bytes alone with stb_image;
//  - resampling it as the window draws it at 200%, the core alone, against
//    Pillow resizing the same picture to the same size (premultiplied,
//    bicubic), both as minima; and, reduced, as twice-size art is drawn at
//    150% (report only, against its load);
//  - a layout pass of the game window at 1286 by 768, and its growth with
//    extra buttons;
//  - reported only, the whole layout build of playGameWindow.xml from the
//    skin package (find, inflate, parse, build the control tree into a window
//    stand-in) against reading its text alone.
// Usage: bench_core <skin folder> <skin package> <Pillow's resize time>
// where the last is what bench/pillow_resize.py prints for loginBg.png at
// twice its size (make bench runs it first).
#include <pugixml.hpp>
#include <stb/stb_image.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/measure.h"
#include "toolkit/core/button.h"
#include "toolkit/core/dialog_builder.h"
#include "toolkit/core/int_list.h"
#include "toolkit/core/markup.h"
#include "toolkit/core/pixels.h"
#include "toolkit/core/resample.h"
#include "toolkit/core/zip_archive.h"

namespace {

constexpr double kMarkupGoal = 1.2;
// Our resampler against Pillow's, on the same picture to the same size.
constexpr double kResampleGoal = 1.0;
// Calls whose minimum is the resampler's time.
constexpr int kResampleCalls = 15;
// Per extra button, the cost at 1,000 extra buttons over the cost at 100:
// linear growth keeps this near 1.
constexpr double kLinearityGoal = 1.5;

// Largest PNG entry read from the package.
constexpr size_t kMaxPngBytes = size_t(64) << 20;
constexpr int kGameWidth = 1286;
constexpr int kGameHeight = 768;
// The width the Window element of playGameWindow.xml gives its window.
constexpr int kGameLayoutWidth = 634;
// Stays under the layout builder's 4 MB limit, so the same text also builds.
constexpr size_t kSyntheticTarget = 4000000;

const char* const kShippedLayouts[] = {"login.xml", "loginWebWnd.xml", "playGameWindow.xml"};

// A layout of about kSyntheticTarget bytes: the game window's title-bar
// button, with all its attributes, repeated in rows of horizontal layouts.
std::string SyntheticLayout() {
    const std::string button =
        "<Button name=\"kefubtn\" tooltip=\"&#23458;&#26381;\" width=\"27\" height=\"27\" textcolor=\"#FF000000\" "
        "disabledtextcolor=\"#FFA7A6AA\" align=\"center\" normalimage=\"file=&apos;kefubtn.png&apos; "
        "source=&apos;0,0,27,27&apos;\" hotimage=\"file=&apos;kefubtn.png&apos; source=&apos;27,0,54,27&apos;\" "
        "pushedimage=\"file=&apos;kefubtn.png&apos; source=&apos;54,0,81,27&apos;\" />\n";
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Window size=\"1286,768\">\n"
                       "<Font name=\"Sans\" size=\"15\" bold=\"true\" />\n<VerticalLayout>\n";
    const std::string tail = "</VerticalLayout>\n</Window>\n";
    while (text.size() + tail.size() < kSyntheticTarget) {
        text += "<HorizontalLayout height=\"27\">\n";
        for (int i = 0; i < 10; ++i) text += button;
        text += "</HorizontalLayout>\n";
    }
    return text + tail;
}

void BenchMarkup(const char* name, const std::vector<uint8_t>& text) {
    CMarkup ours;
    bench::Require(ours.LoadFromMem(text.data(), text.size()), "our markup reader refused a benchmark text");
    pugi::xml_document anchor;
    bench::Require(bool(anchor.load_buffer(text.data(), text.size())), "pugixml refused a benchmark text");

    const double oursTime = bench::TimeOf([&] { ours.LoadFromMem(text.data(), text.size()); });
    const double anchorTime = bench::TimeOf([&] { anchor.load_buffer(text.data(), text.size()); });
    const std::string figure = std::string("markup ") + name;
    bench::ReportRatio(figure.c_str(), oursTime, "pugixml", anchorTime, kMarkupGoal);
}

void BenchMarkupAll(const std::string& skinDir) {
    for (const char* layout : kShippedLayouts) BenchMarkup(layout, bench::ReadFileBytes(skinDir + "/" + layout));
    const std::string synthetic = SyntheticLayout();
    char name[64];
    std::snprintf(name, sizeof name, "synthetic %.1f MB layout", synthetic.size() / 1e6);
    BenchMarkup(name, std::vector<uint8_t>(synthetic.begin(), synthetic.end()));
}

// Our resampler making the whole of `view` `width` by `height`, the core
// alone (no bitmap), against Pillow's time for the same: both the least a
// call took. Each call makes its result anew, as Pillow's resize returns a
// new image.
void BenchResampleAgainstPillow(const PremultipliedView& view, int32_t width, int32_t height, double pillow) {
    const UIRect whole{0, 0, view.width, view.height};
    const size_t bytes = size_t(width) * size_t(height) * 4;
    auto resample = [&] {
        const std::unique_ptr<uint8_t[]> out(new uint8_t[bytes]);
        return ResamplePremultiplied(view, whole, width, height, out.get(), size_t(width) * 4);
    };
    bench::Require(resample(), "loginBg.png does not resample");
    const double ours = bench::MinTimeOf(resample, kResampleCalls);
    const double ratio = ours / pillow;
    char a[32], b[32];
    std::printf(
        "resampling loginBg.png to %dx%d (native, core only): %.2fx Pillow (ours %s, Pillow %s; minima; "
        "goal <= %.1fx Pillow, %s)\n",
        width, height, ratio, bench::FormatSeconds(ours, a), bench::FormatSeconds(pillow, b), kResampleGoal,
        ratio <= kResampleGoal ? "met" : "MISSED");
    std::fflush(stdout);
}

void BenchImage(const std::string& packagePath, double pillowResize) {
    const std::vector<uint8_t> package = bench::ReadFileBytes(packagePath);
    CZipArchive archive;
    bench::Require(archive.Open(package.data(), package.size()), "the skin package does not open");
    std::vector<uint8_t> png;
    bench::Require(archive.Extract("loginBg.png", kMaxPngBytes, png), "loginBg.png is not in the package");

    auto load = [&] {
        std::vector<uint8_t> bytes;
        PixelImage image;
        return archive.Extract("loginBg.png", kMaxPngBytes, bytes) &&
               DecodeImage(bytes.data(), bytes.size(), bench::kLoginBgMask, image) == ImageStatus::Ok;
    };
    bench::Require(load(), "loginBg.png does not load");
    auto decodeAlone = [&] {
        int w = 0, h = 0, channels = 0;
        stbi_uc* pixels = stbi_load_from_memory(png.data(), int(png.size()), &w, &h, &channels, 4);
        stbi_image_free(pixels);
        return pixels != nullptr;
    };
    bench::Require(decodeAlone(), "stb_image does not decode loginBg.png");

    const double loadTime = bench::TimeOf(load);
    bench::ReportRatio("image load loginBg.png (native, same core code)", loadTime, "stb_image decode",
                       bench::TimeOf(decodeAlone), bench::kImageGoal);

    // The resampled copies a window draws from at a display scale: the
    // whole background made twice as large (200%), against Pillow, and made
    // three quarters as large (twice-size art shown at 150%).
    PixelImage background;
    bench::Require(DecodeImage(png.data(), png.size(), bench::kLoginBgMask, background) == ImageStatus::Ok,
                   "loginBg.png does not decode");
    const PremultipliedView view{background.bgra.data(), background.width, background.height,
                                 size_t(background.width) * 4};
    BenchResampleAgainstPillow(view, background.width * 2, background.height * 2, pillowResize);

    const UIRect whole{0, 0, background.width, background.height};
    const int32_t width = background.width * 3 / 4;
    const int32_t height = background.height * 3 / 4;
    std::vector<uint8_t> out(size_t(width) * size_t(height) * 4);
    auto resample = [&] { return ResamplePremultiplied(view, whole, width, height, out.data(), size_t(width) * 4); };
    bench::Require(resample(), "loginBg.png does not resample");
    const double resampleTime = bench::TimeOf(resample);
    char text[32];
    std::printf("  report only: resampling loginBg.png to %dx%d (native): %s (%.2fx its load)\n", width, height,
                bench::FormatSeconds(resampleTime, text), resampleTime / loadTime);
    std::fflush(stdout);
}

// The game window's control tree with `extra` more title-bar buttons.
std::unique_ptr<CControlUI> GameWindowTree(const std::vector<uint8_t>& layout, int extra) {
    CDialogBuilder builder;
    std::unique_ptr<CControlUI> root(builder.Create(layout.data(), layout.size(), nullptr));
    bench::Require(root != nullptr, "playGameWindow.xml does not build");
    CControlUI* anchor = root->FindControl(L"kefubtn");
    bench::Require(anchor != nullptr && anchor->GetParent() != nullptr, "the game window has no title-bar buttons");
    CContainerUI* bar = anchor->GetParent()->AsContainer();
    for (int i = 0; i < extra; ++i) {
        auto* button = new CButtonUI;
        button->SetAttribute(L"width", L"27");
        button->SetAttribute(L"height", L"27");
        bench::Require(bar->Add(button), "an extra button was not added");
    }
    return root;
}

double LayoutPassTime(const std::vector<uint8_t>& layout, int extra) {
    std::unique_ptr<CControlUI> root = GameWindowTree(layout, extra);
    // Alternating between two sizes makes every pass place every control anew.
    bool wide = false;
    return bench::TimeOf([&] {
        wide = !wide;
        root->SetPos(UIRect{0, 0, kGameWidth - (wide ? 0 : 1), kGameHeight});
    });
}

void BenchLayout(const std::string& skinDir) {
    const std::vector<uint8_t> layout = bench::ReadFileBytes(skinDir + "/playGameWindow.xml");
    const double base = LayoutPassTime(layout, 0);
    char text[32], baseText[32];
    std::printf("layout pass game window 1286x768: %s per pass\n", bench::FormatSeconds(base, baseText));
    double per100 = 0;
    for (int extra : {10, 100, 1000}) {
        const double t = LayoutPassTime(layout, extra);
        const double perButton = (t - base) / extra;
        std::printf("layout pass game window +%d buttons: %.2fx base (ours %s, base %s; %.3g ns per extra button)\n",
                    extra, t / base, bench::FormatSeconds(t, text), baseText,
                    perButton * 1e9);
        if (extra == 100) per100 = perButton;
        if (extra == 1000) {
            const double ratio = perButton / per100;
            std::printf("layout growth linearity: %.2fx (cost per extra button at +1000 vs +100; ", ratio);
            bench::PrintGoal(ratio, kLinearityGoal);
        }
    }
    std::fflush(stdout);
}

// A window stand-in for the native layout build: it keeps what the builder
// hands a window (fonts, default attribute lists, the initial size) the way
// the Win32 paint manager keeps them, and creates no hosted control, so a
// WebBrowser element becomes the core's recording stand-in.
class BenchHost : public IControlHost {
public:
    int GetFontHeight(int) const override { return 0; }
    void Invalidate(const UIRect&) override {}
    void NeedUpdate() override { m_needLayout = true; }
    void SendNotify(CControlUI*, const wchar_t*) override {}
    void AddDefaultAttributeList(const wchar_t* elementName, const wchar_t* list) override {
        m_defaults[CUIString(elementName)] = CUIString(list);
    }
    const wchar_t* GetDefaultAttributeList(const wchar_t* elementName) const override {
        if (m_defaults.empty()) return nullptr;
        auto found = m_defaults.find(CUIString(elementName));
        return found == m_defaults.end() ? nullptr : found->second.GetData();
    }
    void SetWindowAttribute(const wchar_t* name, const wchar_t* value) override {
        if (NameIs(name, L"size")) ParseIntList(value, m_initSize, 2);
    }
    void AddFont(const UIFontRequest& font) override { m_fonts.push_back(font); }
    int GetFontCount() const override { return static_cast<int>(m_fonts.size()); }
    void PreloadImage(const wchar_t*, const wchar_t*, uint32_t) override {}
    CControlUI* CreateControl(const wchar_t*) override { return nullptr; }

    int InitWidth() const { return m_initSize[0]; }

private:
    bool m_needLayout = false;
    int32_t m_initSize[2] = {};
    std::vector<UIFontRequest> m_fonts;
    std::map<CUIString, CUIString> m_defaults;
};

// The Windows figure's build without Windows: find the entry, inflate it,
// read the markup and build the control tree with every attribute applied,
// into a fresh window stand-in each time.
void BenchLayoutBuild(const std::string& packagePath) {
    const std::vector<uint8_t> package = bench::ReadFileBytes(packagePath);
    CZipArchive archive;
    bench::Require(archive.Open(package.data(), package.size()), "the skin package does not open");
    std::vector<uint8_t> text;
    bench::Require(CDialogBuilder::ExtractLayout(archive, L"playGameWindow.xml", text), "playGameWindow.xml is not in the package");

    auto build = [&] {
        BenchHost host;
        std::vector<uint8_t> layout;
        if (!CDialogBuilder::ExtractLayout(archive, L"playGameWindow.xml", layout)) return false;
        CDialogBuilder builder;
        std::unique_ptr<CControlUI> root(builder.Create(layout.data(), layout.size(), &host));
        return root != nullptr && host.InitWidth() == kGameLayoutWidth;
    };
    bench::Require(build(), "playGameWindow.xml does not build");
    CMarkup markup;
    auto read = [&] { return markup.LoadFromMem(text.data(), text.size()); };
    bench::Require(read(), "playGameWindow.xml does not read");

    const double readTime = bench::TimeOf(read);
    bench::ReportOnlyRatio("layout build playGameWindow.xml from package (native, core only)", bench::TimeOf(build),
                           "markup read alone", readTime);
}

}  // namespace

int main(int argc, char** argv) {
    bench::Require(argc == 4, "usage: bench_core <skin folder> <skin package> <Pillow's resize time in seconds>");
    const std::string skinDir = argv[1];
    char* end = nullptr;
    const double pillowResize = std::strtod(argv[3], &end);
    bench::Require(end != argv[3] && *end == '\0' && pillowResize > 0, "Pillow's resize time is not a time");
    BenchMarkupAll(skinDir);
    BenchImage(argv[2], pillowResize);
    BenchLayout(skinDir);
    BenchLayoutBuild(argv[2]);
    return 0;
}
