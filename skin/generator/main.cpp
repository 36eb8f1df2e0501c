// Draws the skin's thirteen pictures into a skin folder and the program icon.
//
// usage: skingen SKIN_DIR ICON_FILE
// Regenerate the shipped files from the repository root with
//   c++ -std=c++17 -O2 -I. skin/generator/*.cpp -o /tmp/skingen && /tmp/skingen skin resources/app.ico
#include "skin/generator/artwork.h"
#include "skin/generator/icon_file.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using skingen::ButtonState;
using skingen::Canvas;
using skingen::TitleSymbol;

struct Picture {
    const char* name;
    std::function<Canvas()> draw;
};

std::vector<Picture> SkinPictures() {
    using namespace skingen;
    return {
        {"loginBg.png", DrawLoginBackground},
        {"minimize_n.png", [] { return DrawRoundMinimise(ButtonState::Normal); }},
        {"minimize_h.png", [] { return DrawRoundMinimise(ButtonState::Hot); }},
        {"minimize_p.png", [] { return DrawRoundMinimise(ButtonState::Pushed); }},
        {"close_n.png", [] { return DrawRoundClose(ButtonState::Normal); }},
        {"close_h.png", [] { return DrawRoundClose(ButtonState::Hot); }},
        {"close_p.png", [] { return DrawRoundClose(ButtonState::Pushed); }},
        {"PlayGameBg.png", DrawGameFrame},
        {"kefubtn.png", [] { return DrawTitleButtonStrip(TitleSymbol::Person); }},
        {"refreshbtn.png", [] { return DrawTitleButtonStrip(TitleSymbol::Refresh); }},
        {"minibtn.png", [] { return DrawTitleButtonStrip(TitleSymbol::Minimise); }},
        {"maxbtn.png", [] { return DrawTitleButtonStrip(TitleSymbol::Restore); }},
        {"closebtn.png", [] { return DrawTitleButtonStrip(TitleSymbol::Power); }},
    };
}

// Sizes held by the program icon: the small and large system sizes, the
// 48-pixel view size and the 256-pixel image for large views.
const int kIconSizes[] = {16, 32, 48, 256};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SKIN_DIR ICON_FILE\n", argv[0]);
        return 2;
    }
    const std::string skinDir = argv[1];
    for (const Picture& picture : SkinPictures()) {
        const std::string path = skinDir + "/" + picture.name;
        if (!skingen::WritePng(picture.draw(), path)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    std::vector<Canvas> icons;
    for (int size : kIconSizes) icons.push_back(skingen::DrawCrest(size));
    if (!skingen::WriteIcon(icons, argv[2])) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
