// Benchmarks of the Windows toolkit, run under Wine:
//  - reported only, the whole layout build of playGameWindow.xml from the
//    skin package (find, inflate, parse, build the control tree) against
//    reading its text alone (tens of microseconds of a start-up);
//  - loading loginBg.png through the image loader (package entry, inflate,
//    decode, premultiply, mask, bitmap) against stb_image decoding the bytes;
//  - a full repaint of the login layout in a see-through window of 1235 by
//    728 against one AlphaBlend of its background into a bitmap of that size;
//    and, reported only, the same repaint at 200% (2470 by 1456) against it.
// The skin package is compiled into this program as in the shell.
#include <windows.h>

#include <stb/stb_image.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/measure.h"
#include "toolkit/core/control.h"
#include "toolkit/core/dialog_builder.h"
#include "toolkit/core/markup.h"
#include "toolkit/win32/dib_canvas.h"
#include "toolkit/win32/image_loader.h"
#include "toolkit/win32/paint_manager.h"
#include "toolkit/win32/ui_process.h"
#include "toolkit/win32/window_impl_base.h"

namespace {

constexpr double kRepaintGoal = 1.5;

// The width the Window element of playGameWindow.xml gives its window.
constexpr int kGameLayoutWidth = 634;
constexpr int kLoginWidth = 1235;
constexpr int kLoginHeight = 728;
constexpr DWORD kSeeThroughStyle = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;

// A plain window for the extra line of the layout build: the same build with
// the paint manager attached to a live window.
HWND MakeHostWindow(HINSTANCE instance) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = instance;
    wc.lpszClassName = L"BenchLayoutHost";
    ::RegisterClassW(&wc);
    return ::CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 1286, 768, nullptr, nullptr, instance,
                             nullptr);
}

// The figure times what a layout build is: find the entry, inflate it, read
// the markup and build the control tree into a paint manager, resources
// (Font, Image, Default) and Window settings included. The manager has no
// window, so applying those settings to a live native window (resizing it,
// invalidating it), which is window work, is left out of the figure; an
// extra line shows the same build with a live window for comparison.
void BenchLayoutBuild(HWND host) {
    CZipArchive* archive = CPaintManagerUI::GetResourceArchive();
    std::vector<uint8_t> text;
    bench::Require(CDialogBuilder::ExtractLayout(*archive, L"playGameWindow.xml", text), "playGameWindow.xml is not in the package");

    auto buildInto = [&](HWND window) {
        CPaintManagerUI manager;
        manager.Init(window, UIScale());
        std::vector<uint8_t> layout;
        if (!CDialogBuilder::ExtractLayout(*archive, L"playGameWindow.xml", layout)) return false;
        CDialogBuilder builder;
        CControlUI* root = builder.Create(layout.data(), layout.size(), &manager);
        manager.AttachDialog(root);
        return root != nullptr && manager.GetSettings().initSize.cx == kGameLayoutWidth;
    };
    auto build = [&] { return buildInto(nullptr); };
    auto buildWithWindow = [&] { return buildInto(host); };
    bench::Require(build(), "playGameWindow.xml does not build");
    bench::Require(buildWithWindow(), "playGameWindow.xml does not build with a window");
    CMarkup markup;
    auto read = [&] { return markup.LoadFromMem(text.data(), text.size()); };
    bench::Require(read(), "playGameWindow.xml does not read");

    const double readTime = bench::TimeOf(read);
    bench::ReportOnlyRatio("layout build playGameWindow.xml from package (Wine)", bench::TimeOf(build),
                           "markup read alone", readTime);
    char ours[32];
    std::printf("  extra, not the figure: the same build with a live window attached (window work included): %s\n",
                bench::FormatSeconds(bench::TimeOf(buildWithWindow), ours));
    // Where the figure's time goes: the package part alone, and the rest of
    // the build from text already inflated.
    auto extract = [&] {
        std::vector<uint8_t> layout;
        return CDialogBuilder::ExtractLayout(*archive, L"playGameWindow.xml", layout);
    };
    auto buildFromText = [&] {
        CPaintManagerUI manager;
        manager.Init(nullptr, UIScale());
        CDialogBuilder builder;
        CControlUI* root = builder.Create(text.data(), text.size(), &manager);
        manager.AttachDialog(root);
        return root != nullptr;
    };
    bench::Require(extract() && buildFromText(), "the parts of the layout build do not run");
    const double extractTime = bench::TimeOf(extract);
    std::printf("  extra, not the figure: finding and inflating the entry alone: %s (%.2fx markup read alone)\n",
                bench::FormatSeconds(extractTime, ours), extractTime / readTime);
    std::printf("  extra, not the figure: the build from the inflated text (read, tree, window settings): %s\n",
                bench::FormatSeconds(bench::TimeOf(buildFromText), ours));
    std::fflush(stdout);
}

void BenchImageLoad() {
    std::vector<uint8_t> png;
    bench::Require(CPaintManagerUI::GetResourceArchive()->Extract(L"loginBg.png", kMaxImageFileBytes, png),
                   "loginBg.png is not in the package");
    auto load = [] {
        LoadedImageBitmap image;
        // The bitmap is deleted with `image`, as a load's cost includes it.
        return LoadImageBitmap(L"loginBg.png", nullptr, bench::kLoginBgMask, image) == ImageLoadStatus::Ok;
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
    bench::ReportRatio("image load loginBg.png incl. bitmap (Wine)", loadTime, "stb_image decode",
                       bench::TimeOf(decodeAlone), bench::kImageGoal);

    // What the login background costs once more at 200%, on the worker that
    // decodes it: the resampled copy the window draws from.
    LoadedImageBitmap background;
    bench::Require(LoadImageBitmap(L"loginBg.png", nullptr, bench::kLoginBgMask, background) == ImageLoadStatus::Ok,
                   "loginBg.png does not load");
    auto resample = [&] {
        LoadedImageBitmap scaled;
        return ResampleImageBitmap(background.bitmap.Get(), UIRect{0, 0, kLoginWidth, kLoginHeight},
                                   UISize{kLoginWidth * 2, kLoginHeight * 2}, scaled) == ImageLoadStatus::Ok;
    };
    bench::Require(resample(), "loginBg.png does not resample");
    const double resampleTime = bench::TimeOf(resample);
    char resampleText[32];
    std::printf("  report only: resampling it to 2470x1456 (200%%) incl. bitmap: %s (%.2fx its load)\n",
                bench::FormatSeconds(resampleTime, resampleText), resampleTime / loadTime);
    std::fflush(stdout);
}

// The login layout alone in a see-through window of the login window's
// size; it counts its paints so the benchmark knows each repaint happened.
class BenchLoginWindow : public WindowImplBase {
public:
    LPCWSTR GetWndClassName() const override { return L"BenchLoginWindow"; }
    CUIString GetLayoutFolder() override { return L".\\"; }
    CUIString GetLayoutFile() override { return L"login.xml"; }
    void InitWindow() override {
        ResizeClient(m_pm.GetScale().Length(kLoginWidth), m_pm.GetScale().Length(kLoginHeight));
    }
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_PAINT) ++paints;
        return WindowImplBase::HandleMessage(msg, wParam, lParam);
    }
    void OnFinalMessage(HWND window) override {
        WindowImplBase::OnFinalMessage(window);
        delete this;
    }
    long paints = 0;
};

// A full repaint of the login layout at `scale`; the first paint (which
// loads and resamples the art) is not timed.
double TimeLoginRepaint(const UIScale& scale) {
    auto* window = new BenchLoginWindow;
    window->SetScale(scale);
    HWND hwnd = window->Create(nullptr, L"bench login", kSeeThroughStyle, 0, 0, 0, 0, 0, nullptr);
    bench::Require(hwnd != nullptr, "the login layout window was not created");
    ::ShowWindow(hwnd, SW_SHOWNORMAL);
    ::UpdateWindow(hwnd);
    RECT client = {};
    ::GetClientRect(hwnd, &client);
    bench::Require(client.right == scale.Length(kLoginWidth) && client.bottom == scale.Length(kLoginHeight),
                   "the login window has another size");
    auto repaint = [&] {
        ::InvalidateRect(hwnd, nullptr, FALSE);
        ::UpdateWindow(hwnd);
    };
    const long before = window->paints;
    repaint();
    bench::Require(window->paints == before + 1, "a repaint did not reach the window");
    const double repaintTime = bench::TimeOf(repaint);
    ::DestroyWindow(hwnd);
    return repaintTime;
}

void BenchRepaint() {
    const double repaintTime = TimeLoginRepaint(UIScale());
    const double scaledRepaintTime = TimeLoginRepaint(UIScale(192));
    auto* window = new BenchLoginWindow;
    HWND hwnd = window->Create(nullptr, L"bench login", kSeeThroughStyle, 0, 0, 0, 0, 0, nullptr);
    bench::Require(hwnd != nullptr, "the login layout window was not created");
    ::ShowWindow(hwnd, SW_SHOWNORMAL);
    ::UpdateWindow(hwnd);

    LoadedImageBitmap background;
    bench::Require(LoadImageBitmap(L"loginBg.png", nullptr, bench::kLoginBgMask, background) == ImageLoadStatus::Ok,
                   "loginBg.png does not load");
    HDC source = ::CreateCompatibleDC(nullptr);
    HGDIOBJ sourceOld = ::SelectObject(source, background.bitmap.Get());
    CDibCanvas target;
    bench::Require(source != nullptr && target.Create(kLoginWidth, kLoginHeight), "no bitmap for the repaint anchor");
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    auto alphaBlend = [&] {
        return ::AlphaBlend(target.GetDC(), 0, 0, kLoginWidth, kLoginHeight, source, 0, 0, background.width,
                            background.height, blend) != FALSE;
    };
    bench::Require(alphaBlend(), "AlphaBlend failed");
    const double blendTime = bench::TimeOf(alphaBlend);

    // The system's share of every repaint of a see-through window: handing
    // an already painted bitmap of the window's size to UpdateLayeredWindow.
    RECT placed = {};
    ::GetWindowRect(hwnd, &placed);
    POINT origin = {placed.left, placed.top};
    SIZE size = {kLoginWidth, kLoginHeight};
    POINT sourceOrigin = {0, 0};
    auto update = [&] {
        return ::UpdateLayeredWindow(hwnd, nullptr, &origin, &size, target.GetDC(), &sourceOrigin, 0,
                                     const_cast<BLENDFUNCTION*>(&blend), ULW_ALPHA) != FALSE;
    };
    bench::Require(update(), "UpdateLayeredWindow failed");
    const double updateTime = bench::TimeOf(update);
    ::SelectObject(source, sourceOld);
    ::DeleteDC(source);
    background.bitmap.Reset();

    bench::ReportRatio("full repaint login window 1235x728 see-through (Wine)", repaintTime, "one AlphaBlend",
                       blendTime, kRepaintGoal);
    char updateText[32];
    std::printf("  extra, not the figure: UpdateLayeredWindow alone with a painted bitmap: %s (%.2fx one AlphaBlend)\n",
                bench::FormatSeconds(updateTime, updateText), updateTime / blendTime);
    char scaledText[32];
    std::printf("  report only: full repaint at 200%% (2470x1456): %s, %.2fx the repaint at 100%% (4x the pixels)\n",
                bench::FormatSeconds(scaledRepaintTime, scaledText), scaledRepaintTime / repaintTime);
    std::fflush(stdout);
    ::DestroyWindow(hwnd);
}

}  // namespace

int main() {
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    CPaintManagerUI::SetInstance(instance);
    CPaintManagerUI::SetResourceDll(instance);
    CSkinPackage& skin = UIProcess().skin;
    bench::Require(skin.Load(instance, WindowImplBase::kDefaultSkinPackageId), "no skin package resource");
    CPaintManagerUI::SetResourceZip(skin.Data(), skin.Size());

    BenchLayoutBuild(MakeHostWindow(instance));
    BenchImageLoad();
    BenchRepaint();
    return 0;
}
