// A shell branded by mc-pack brand (make_brand.py) run under Wine: its login
// window takes the brand's size and background, it runs beside the original
// under the brand's client name, the notification area shows the brand's
// icon, and once signed it still starts.
#include <doctest/doctest.h>

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/started_shell.h"
#include "tests/support/system_driver.h"
#include "toolkit/win32/scoped_win.h"

using namespace systest;

namespace {

const std::wstring kWork = MC_BRAND_WORK;
const std::wstring kBrandedShell = kWork + L"/MicroClientBrand.exe";
const std::wstring kSignedShell = kWork + L"/signing/signed.exe";
const std::wstring kBrandIcon = kWork + L"/brand/brand.ico";
const std::wstring kOriginalShell = MC_SHELL_EXE;
const std::wstring kOriginalIcon = MC_ORIGINAL_ICON;

const wchar_t kBrandClient[] = MC_BRAND_CLIENT;
const wchar_t kOriginalClient[] = L"Vantrel";
constexpr SIZE kBrandSize = {MC_BRAND_WIDTH, MC_BRAND_HEIGHT};
constexpr SIZE kOriginalSize = {1235, 728};
constexpr uint32_t kBrandColour = MC_BRAND_COLOUR;

// A navigation of the login page holding the brand's hand-off keyword.
const wchar_t kGameNavigation[] = L"http://127.0.0.1:9/start?brand=1";
// The notification area shows icons at the small icon size.
constexpr int kTrayIconSide = 16;
constexpr DWORD kTrayWaitMs = 5000;

// A started shell showing its login window and login page frame.
struct Shell : StartedShell {
    using StartedShell::StartedShell;

    // Closing the login window ends the shell, handed off or not.
    void Close() {
        ::PostMessageW(login, WM_CLOSE, 1, 0);
        CHECK(process.WaitExit() == 0);
    }
};

SIZE ClientSize(HWND window) {
    const RECT rc = ClientRectOnScreen(window);
    return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

bool MutexExists(const wchar_t* name) {
    const ScopedKernelHandle mutex(::OpenMutexW(SYNCHRONIZE, FALSE, name));
    return static_cast<bool>(mutex);
}

// What the screen shows over `window`'s client area.
Pixels ScreenOverClient(HWND window) {
    // The screen's device context: client coordinates are screen coordinates.
    return CaptureClientArea(nullptr, ClientRectOnScreen(window));
}

// What the screen shows over the login window once it has drawn its picture:
// a layered window is black until the shell gives it its first picture, and
// the first may come after the window has taken its paint.
Pixels ShownLoginWindow(HWND login) {
    Pixels last;
    const DWORD start = ::GetTickCount();
    for (;;) {
        Pixels now = ScreenOverClient(login);
        if (!now.data.empty() && now == last && now.CountOtherThan(0) > 0) return now;
        if (::GetTickCount() - start >= kDefaultTimeoutMs) return now;
        last = std::move(now);
        Pause(200);
    }
}

// What share of the login window's pixels outside its page frame (a window
// of its own over it) are exactly `colour`.
double ShareOfColour(const Shell& shell, uint32_t colour) {
    const Pixels pixels = ShownLoginWindow(shell.login);
    const RECT client = ClientRectOnScreen(shell.login);
    REQUIRE(pixels.width == client.right - client.left);
    REQUIRE(pixels.height == client.bottom - client.top);
    RECT frame = {};
    ::GetWindowRect(shell.frame, &frame);
    ::OffsetRect(&frame, -client.left, -client.top);
    size_t outside = 0;
    size_t matching = 0;
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            if (::PtInRect(&frame, POINT{x, y})) continue;
            ++outside;
            matching += pixels.data[static_cast<size_t>(y) * pixels.width + x] == colour ? 1 : 0;
        }
    }
    REQUIRE(outside > 0);
    return static_cast<double>(matching) / static_cast<double>(outside);
}

// The `side` by `side` image of an .ico file: a 32-bit image, whose rows
// the file stores bottom up.
struct IconPicture {
    Pixels pixels;        // 0x00RRGGBB, rows from the top; empty without such an image
    bool opaque = true;   // every pixel's alpha is 255
};

IconPicture ReadIcoImage(const std::wstring& path, int side) {
    const std::vector<uint8_t> ico = testsupport::ReadFileBytes(path);
    const auto u16 = [&](size_t at) { return static_cast<uint32_t>(ico[at] | ico[at + 1] << 8); };
    const auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    constexpr size_t kHeader = 6, kEntry = 16, kBitmapHeader = 40;
    IconPicture picture;
    if (ico.size() < kHeader) return picture;
    for (uint32_t i = 0; i < u16(4) && kHeader + kEntry * (i + 1) <= ico.size(); ++i) {
        const size_t entry = kHeader + kEntry * i;
        const size_t offset = u32(entry + 12);
        const size_t rows = offset + kBitmapHeader;
        if (ico[entry] != side || rows > ico.size() || u32(offset) != kBitmapHeader || u16(offset + 14) != 32 ||
            rows + size_t(side) * side * 4 > ico.size())
            continue;
        picture.pixels.width = picture.pixels.height = side;
        for (int y = 0; y < side; ++y) {
            const size_t row = rows + size_t(side - 1 - y) * side * 4;
            for (int x = 0; x < side; ++x) {
                const uint8_t* bgra = &ico[row + size_t(x) * 4];
                picture.pixels.data.push_back(uint32_t{bgra[2]} << 16 | uint32_t{bgra[1]} << 8 | bgra[0]);
                picture.opaque = picture.opaque && bgra[3] == 0xFF;
            }
        }
        return picture;
    }
    return picture;
}

// Whether `image` appears pixel for pixel somewhere in `area`.
bool Contains(const Pixels& area, const Pixels& image) {
    for (int top = 0; top + image.height <= area.height; ++top) {
        for (int left = 0; left + image.width <= area.width; ++left) {
            bool same = true;
            for (int y = 0; same && y < image.height; ++y) {
                const uint32_t* row = &area.data[size_t(top + y) * area.width + left];
                same = std::memcmp(row, &image.data[size_t(y) * image.width], image.width * sizeof(uint32_t)) == 0;
            }
            if (same) return true;
        }
    }
    return false;
}

// Wine's notification area. With no window manager and no tray of the
// desktop's own to dock into, Wine's X11 driver shows the icons in a window
// of its own, "Wine System Tray", one child window for each icon, in which
// the icon is drawn. The windows belong to the prefix's explorer process, so
// the icons are read from the screen where those windows lie.
std::vector<HWND> TrayIconWindows() {
    std::vector<HWND> icons;
    HWND tray = nullptr;
    while ((tray = ::FindWindowExW(nullptr, tray, L"__winex11_standalone_tray", nullptr)) != nullptr) {
        if (!::IsWindowVisible(tray)) continue;
        HWND icon = nullptr;
        while ((icon = ::FindWindowExW(tray, icon, L"__winex11_tray_icon", nullptr)) != nullptr)
            if (::IsWindowVisible(icon)) icons.push_back(icon);
    }
    return icons;
}

// Whether the notification area shows `icon` now.
bool TrayShows(const Pixels& icon) {
    for (HWND window : TrayIconWindows()) {
        if (Contains(ScreenOverClient(window), icon)) return true;
    }
    return false;
}

bool WaitTrayShows(const Pixels& icon, bool shown) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        if (TrayShows(icon) == shown) return true;
        if (::GetTickCount() - start >= kTrayWaitMs) return false;
        Pause(100);
    }
}

}  // namespace

TEST_CASE("the login window takes the size and background of the shell's brand") {
    struct Case {
        std::string name;
        std::wstring exe;
        SIZE size;
        bool brandBackground;
    };
    const Case cases[] = {
        {"branded", kBrandedShell, kBrandSize, true},
        {"original", kOriginalShell, kOriginalSize, false},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        Shell shell(c.exe);
        const SIZE size = ClientSize(shell.login);
        CHECK(size.cx == c.size.cx);
        CHECK(size.cy == c.size.cy);
        const double share = ShareOfColour(shell, kBrandColour);
        CAPTURE(share);
        if (c.brandBackground) {
            // All but the two small buttons.
            CHECK(share > 0.99);
        } else {
            CHECK(share < 0.01);
        }
        shell.Close();
    }
}

TEST_CASE("the branded shell runs beside the original under its own client name") {
    Shell original(kOriginalShell);
    Shell branded(kBrandedShell);
    CHECK(original.process.IsRunning());
    CHECK(branded.process.IsRunning());
    CHECK(::IsWindowVisible(original.login));
    CHECK(::IsWindowVisible(branded.login));
    CHECK(FindWindows(original.process.Id(), L"#32770").empty());
    CHECK(FindWindows(branded.process.Id(), L"#32770").empty());
    // Each guards itself with a mutex named after its client.
    CHECK(MutexExists(kOriginalClient));
    CHECK(MutexExists(kBrandClient));

    // A second copy of the brand meets its guard, not the original's.
    Process second;
    REQUIRE(second.Start(kBrandedShell));
    HWND box = WaitMessageBox(second.Id());
    REQUIRE(box != nullptr);
    CHECK(MessageBoxText(box) == L"微端已经运行了。");
    CHECK(FindWindows(second.Id(), L"qelvo").empty());
    CHECK(PressDialogButton(box, IDOK));
    CHECK(second.WaitExit() == 0);

    branded.Close();
    CHECK(::IsWindowVisible(original.login));
    original.Close();
    CHECK_FALSE(MutexExists(kBrandClient));
    CHECK_FALSE(MutexExists(kOriginalClient));
}

TEST_CASE("the notification area shows the brand's icon once the branded shell hands off") {
    const IconPicture brand = ReadIcoImage(kBrandIcon, kTrayIconSide);
    const IconPicture original = ReadIcoImage(kOriginalIcon, kTrayIconSide);
    REQUIRE(brand.pixels.width == kTrayIconSide);
    REQUIRE(original.pixels.width == kTrayIconSide);
    // The original's icon would not pass for the brand's.
    REQUIRE(brand.pixels != original.pixels);
    // Opaque, so the notification area draws it as it is over any background.
    REQUIRE(brand.opaque);
    const Pixels& brandIcon = brand.pixels;

    Shell shell(kBrandedShell);
    CHECK_FALSE(TrayShows(brandIcon));
    HWND game = HandOffThroughPage(shell.process, kGameNavigation);
    REQUIRE(game != nullptr);
    // The game window opens maximised over the whole screen, the
    // notification area included; the player minimises it to see the icon.
    ::ShowWindow(game, SW_MINIMIZE);
    CHECK(WaitTrayShows(brandIcon, true));
    shell.Close();
    CHECK(WaitTrayShows(brandIcon, false));
}

TEST_CASE("the signed branded shell starts and shows its login window") {
    Shell shell(kSignedShell);
    const SIZE size = ClientSize(shell.login);
    CHECK(size.cx == kBrandSize.cx);
    CHECK(size.cy == kBrandSize.cy);
    CHECK(MutexExists(kBrandClient));
    shell.Close();
}
