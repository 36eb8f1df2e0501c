// Draws the skin's pictures into a skin folder and the program icon.
//
// usage: skingen SKIN_DIR ICON_FILE
// The shipped files are regenerated with tools/regenerate-skin.sh, which
// also stores the pictures Zopfli-compressed and records their pixels.
#include "skin/generator/artwork.h"
#include "skin/generator/icon_file.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/core/image_variants.h"

namespace {

using skingen::ButtonState;
using skingen::Canvas;
using skingen::TitleSymbol;

struct Picture {
    const char* name;
    // Draws the picture at a density (pixels per design pixel).
    std::function<Canvas(int density)> draw;
    // Whether NAME@2x.png is drawn too. The small pieces players look at
    // most carry one, so that they are crisp at 200%: the game window's
    // frame (title bar and corners) and title bar buttons, the login
    // window's two buttons and the error panel's retry button and divider,
    // some 86 KB in all. The login background does
    // not: drawn at twice the size it is a 1.6 MB file by itself, more than
    // the whole program may weigh (1.5 MB).
    bool twiceSize;
};

std::vector<Picture> SkinPictures() {
    using namespace skingen;
    auto strip = [](TitleSymbol symbol) {
        return [symbol](int density) { return DrawTitleButtonStrip(symbol, density); };
    };
    auto minimise = [](ButtonState state) {
        return [state](int density) { return DrawRoundMinimise(state, density); };
    };
    auto close = [](ButtonState state) { return [state](int density) { return DrawRoundClose(state, density); }; };
    return {
        {"loginBg.png", [](int) { return DrawLoginBackground(); }, false},
        {"minimize_n.png", minimise(ButtonState::Normal), true},
        {"minimize_h.png", minimise(ButtonState::Hot), true},
        {"minimize_p.png", minimise(ButtonState::Pushed), true},
        {"close_n.png", close(ButtonState::Normal), true},
        {"close_h.png", close(ButtonState::Hot), true},
        {"close_p.png", close(ButtonState::Pushed), true},
        {"PlayGameBg.png", DrawGameFrame, true},
        {"kefubtn.png", strip(TitleSymbol::Person), true},
        {"refreshbtn.png", strip(TitleSymbol::Refresh), true},
        {"minibtn.png", strip(TitleSymbol::Minimise), true},
        {"maxbtn.png", strip(TitleSymbol::Restore), true},
        {"closebtn.png", strip(TitleSymbol::Power), true},
        {"retrybtn.png", DrawRetryButtonStrip, true},
        {"divider.png", DrawErrorDivider, true},
    };
}

// The file name of the twice-size picture of `name`, by the rule the shell
// finds it with (image_variants.h); empty when `name` can have none. The
// names are ASCII.
std::string TwiceSizeFileName(const char* name) {
    const std::wstring wide(name, name + std::strlen(name));
    const CUIString twice = TwiceSizeName(wide.c_str());
    std::string narrow;
    for (const wchar_t c : twice.Str()) narrow += static_cast<char>(c);
    return narrow;
}

// Sizes held by the program icon: the small system size at 100%, 125% and
// 150% (16, 20, 24; the 32 serves it at 200%), the large one at 100% and
// 125% (32, 40), the 48-pixel view size and the 256-pixel image for large
// views. Windows stretches the nearest size it has to one it lacks, which
// blurs a small icon.
const int kIconSizes[] = {16, 20, 24, 32, 40, 48, 256};

bool Write(const Canvas& canvas, const std::string& path) {
    if (skingen::WritePng(canvas, path)) return true;
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SKIN_DIR ICON_FILE\n", argv[0]);
        return 2;
    }
    const std::string skinDir = argv[1];
    for (const Picture& picture : SkinPictures()) {
        if (!Write(picture.draw(1), skinDir + "/" + picture.name)) return 1;
        if (!picture.twiceSize) continue;
        const std::string twiceName = TwiceSizeFileName(picture.name);
        if (twiceName.empty()) {
            std::fprintf(stderr, "%s can have no twice-size picture\n", picture.name);
            return 1;
        }
        if (!Write(picture.draw(kTwiceSizeDensity), skinDir + "/" + twiceName)) return 1;
    }
    std::vector<Canvas> icons;
    for (int size : kIconSizes) icons.push_back(skingen::DrawCrest(size));
    if (!skingen::WriteIcon(icons, argv[2])) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
