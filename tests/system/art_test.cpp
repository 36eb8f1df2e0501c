// The shipped skin's art as the real shell draws it on a display of another
// DPI (cmake/dpi-run.sh, tests/support/dpi_run.h): at 200% the game window's
// title bar buttons and frame corner are the pixels of their twice-size
// pictures (NAME@2x.png) one for one, at 100% those of the 1x pictures, as
// before. The pictures are read from the skin folder the shell was built
// with.
#include <doctest/doctest.h>

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/dpi_run.h"
#include "tests/support/files.h"
#include "tests/support/started_shell.h"
#include "tests/support/system_driver.h"
#include "toolkit/core/pixels.h"
#include "toolkit/win32/scoped_win.h"

using namespace systest;

namespace {

const wchar_t kShell[] = MC_HANDOFF_SHELL_EXE;
const wchar_t kSkinFolder[] = MC_SKIN_FOLDER;
const wchar_t kPageNavigation[] = L"go http://127.0.0.1:9/start?client=pc&server=1";

// The shipped layout, in design pixels: five 27-pixel buttons at the right
// end of the title bar, each showing the left, middle or right cell of its
// strip; the frame's top-left corner part, 10 by 32.
constexpr int32_t kCell = 27;
constexpr int32_t kButtonGroupWidth = 135;
const wchar_t* const kStrips[] = {L"kefubtn", L"refreshbtn", L"minibtn", L"maxbtn", L"closebtn"};
constexpr int kCloseButton = 4;
constexpr int kNormalCell = 0;
constexpr int kHotCell = 1;
constexpr int32_t kCornerWidth = 10;
constexpr int32_t kCornerHeight = 32;
// The columns of the corner part left of this are cut by the window's round
// corners (and hold the picture's transparent corner pixels).
constexpr int32_t kCornerRoundedColumns = 3;

// The picture NAME.png, or NAME@2x.png at density 2, of the skin folder,
// decoded; fails the test when it cannot be read.
RgbaImage ReadArt(const std::wstring& name, int32_t density) {
    const std::wstring file = std::wstring(kSkinFolder) + L"/" + name + (density == 2 ? L"@2x.png" : L".png");
    const std::vector<uint8_t> bytes = testsupport::ReadFileBytes(file);
    RgbaImage image;
    REQUIRE_MESSAGE(DecodeRgba(bytes.data(), bytes.size(), image) == ImageStatus::Ok, "cannot read the picture");
    return image;
}

// A part of a picture as CaptureClientArea gives pixels (0x00RRGGBB); every
// pixel of it must be opaque, so that what is drawn is the picture alone.
Pixels ArtPart(const RgbaImage& image, const RECT& part) {
    REQUIRE(part.right <= image.width);
    REQUIRE(part.bottom <= image.height);
    Pixels pixels;
    pixels.width = part.right - part.left;
    pixels.height = part.bottom - part.top;
    for (int32_t y = part.top; y < part.bottom; ++y) {
        for (int32_t x = part.left; x < part.right; ++x) {
            const uint8_t* p = image.rgba.data() + (static_cast<size_t>(y) * image.width + x) * 4;
            REQUIRE(p[3] == 255);
            pixels.data.push_back(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
    }
    return pixels;
}

// How many pixels `window` draws in `area` (client coordinates) other than
// `expected`'s. Pixels outside the window's region (its round corners) are
// not the window's and are left out.
size_t CountDifferent(HWND window, const RECT& area, const Pixels& expected) {
    const Pixels drawn = CaptureClientArea(window, area);
    REQUIRE(drawn.width == expected.width);
    REQUIRE(drawn.height == expected.height);
    ScopedRegion region(::CreateRectRgn(0, 0, 0, 0));
    const bool shaped = region && ::GetWindowRgn(window, region.Get()) != ERROR;
    // The region is in window coordinates.
    RECT frame = {};
    ::GetWindowRect(window, &frame);
    const RECT client = ClientRectOnScreen(window);
    const POINT offset{client.left - frame.left, client.top - frame.top};
    size_t count = 0;
    for (int y = 0; y < drawn.height; ++y) {
        for (int x = 0; x < drawn.width; ++x) {
            if (shaped && !::PtInRegion(region.Get(), area.left + x + offset.x, area.top + y + offset.y)) continue;
            const size_t i = static_cast<size_t>(y) * drawn.width + x;
            count += drawn.data[i] != expected.data[i] ? 1 : 0;
        }
    }
    return count;
}

RECT Scaled(const RECT& design, int32_t density) {
    return RECT{design.left * density, design.top * density, design.right * density, design.bottom * density};
}

// The cell of a strip, in design pixels.
RECT StripCell(int cell) { return RECT{cell * kCell, 0, (cell + 1) * kCell, kCell}; }

}  // namespace

TEST_CASE("the game window's title bar buttons and frame corner are the art of the display's scale, pixel for pixel") {
    const DpiRun display;
    // Pixel for pixel only where the scale is a whole number: 100% (the 1x
    // pictures) or 200% (the twice-size pictures).
    const int32_t density = display.scale.Dpi() / UIScale::kBaseDpi;
    REQUIRE(display.scale.Dpi() == density * UIScale::kBaseDpi);
    REQUIRE((density == 1 || density == 2));

    StartedShell shell(kShell, false);
    REQUIRE(WaitStandIn(shell.frame) != nullptr);
    HWND game = HandOffThroughPage(shell.process, kPageNavigation);
    REQUIRE(game != nullptr);
    REQUIRE(WaitStandIn(game) != nullptr);
    Pause(300);
    REQUIRE(WaitPainted(game));

    RECT client = {};
    ::GetClientRect(game, &client);
    const int32_t groupLeft = client.right - kButtonGroupWidth * density;
    const int32_t button = kCell * density;
    auto buttonArea = [&](int index) {
        return RECT{groupLeft + index * button, 0, groupLeft + (index + 1) * button, button};
    };

    // Each button shows the left cell of its strip.
    for (int i = 0; i < 5; ++i) {
        CAPTURE(i);
        const Pixels expected = ArtPart(ReadArt(kStrips[i], density), Scaled(StripCell(kNormalCell), density));
        CHECK(CountDifferent(game, buttonArea(i), expected) == 0);
    }

    // The frame's top-left corner part, right of the rounded columns.
    const RECT corner = Scaled(RECT{kCornerRoundedColumns, 0, kCornerWidth, kCornerHeight}, density);
    CHECK(CountDifferent(game, corner, ArtPart(ReadArt(L"PlayGameBg", density), corner)) == 0);

    // With the pointer on it, the close button shows its strip's middle
    // cell: the description's source rectangle is doubled in the
    // twice-size picture.
    const Pixels hot = ArtPart(ReadArt(kStrips[kCloseButton], density), Scaled(StripCell(kHotCell), density));
    const RECT closeArea = buttonArea(kCloseButton);
    POINT centre{(closeArea.left + closeArea.right) / 2, (closeArea.top + closeArea.bottom) / 2};
    ::ClientToScreen(game, &centre);
    REQUIRE(MovePointer(centre));
    size_t different = hot.data.size();
    for (int attempt = 0; attempt < 50 && different != 0; ++attempt) {
        Pause(100);
        different = CountDifferent(game, closeArea, hot);
    }
    CHECK(different == 0);

    ::PostMessageW(shell.login, WM_CLOSE, 1, 0);
    CHECK(shell.process.WaitExit() == 0);
}
