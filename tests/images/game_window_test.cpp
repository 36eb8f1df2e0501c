// The game window's skin as its layout builds it, painted at 1286 by 768
// through the window painter, checked against the skin images and saved as
// a PNG into the build tree for a look.
#include <doctest/doctest.h>

#include <windows.h>

#include <memory>
#include <string>

#include "tests/images/fixtures.h"
#include "toolkit/core/control.h"
#include "toolkit/core/dialog_builder.h"
#include "toolkit/win32/paint_manager.h"
#include "toolkit/win32/render_gdi.h"

namespace {

// The window's host, except that hosted browser elements stay placeholders:
// the picture is painted without a native window.
class WindowlessHost : public IControlHost {
public:
    explicit WindowlessHost(CPaintManagerUI& manager) : m_manager(manager) {}
    int GetFontHeight(int index) const override { return m_manager.GetFontHeight(index); }
    void Invalidate(const UIRect&) override {}
    void NeedUpdate() override {}
    void SendNotify(CControlUI*, const wchar_t*) override {}
    void AddDefaultAttributeList(const wchar_t* element, const wchar_t* list) override {
        m_manager.AddDefaultAttributeList(element, list);
    }
    const wchar_t* GetDefaultAttributeList(const wchar_t* element) const override {
        return m_manager.GetDefaultAttributeList(element);
    }
    void SetWindowAttribute(const wchar_t* name, const wchar_t* value) override {
        m_manager.SetWindowAttribute(name, value);
    }
    void AddFont(const UIFontRequest& font) override { m_manager.AddFont(font); }
    int GetFontCount() const override { return m_manager.GetFontCount(); }
    void PreloadImage(const wchar_t* name, const wchar_t* restype, uint32_t mask) override {
        m_manager.PreloadImage(name, restype, mask);
    }
    CControlUI* CreateControl(const wchar_t*) override { return nullptr; }

private:
    CPaintManagerUI& m_manager;
};

constexpr int kWidth = 1286;
constexpr int kHeight = 768;
constexpr int kCell = 27;

void Paint(CControlUI& root, CPaintManagerUI& manager, CDibCanvas& canvas) {
    CGdiRenderContext render(canvas, manager.GetFonts(), &manager.GetImages());
    root.DoPaint(render, canvas.Bounds());
}

bool MatchesCell(CDibCanvas& canvas, int left, const PixelImage& strip, int cellLeft) {
    for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < kCell; ++x) {
            if (canvas.GetPixel(left + x, y) != ImagePixel(strip, cellLeft + x, y)) return false;
        }
    }
    return true;
}

}  // namespace

TEST_CASE("the game window skin painted at 1286 by 768") {
    CPaintManagerUI manager;
    WindowlessHost host(manager);
    const std::vector<uint8_t> layout = ReadSkinFile("playGameWindow.xml");
    std::unique_ptr<CControlUI> root(CDialogBuilder().Create(layout.data(), layout.size(), &host));
    REQUIRE(root != nullptr);
    root->SetPos(UIRect{0, 0, kWidth, kHeight});

    CDibCanvas canvas;
    REQUIRE(canvas.Create(kWidth, kHeight));
    Paint(*root, manager, canvas);
    SaveCanvasPng(canvas, "game_window_1286x768.png");

    // The frame: title band across the filler, side strips, bottom strip.
    const PixelImage frame = DecodeSkinImage("PlayGameBg.png");
    std::string where;
    CHECK_MESSAGE(MatchesStretchedPart(canvas, UIRect{330, 0, kWidth - 135, 32}, frame, UIRect{10, 0, 116, 32}, where),
                  where);
    CHECK_MESSAGE(MatchesStretchedPart(canvas, UIRect{0, 32, 2, 758}, frame, UIRect{0, 32, 2, 91}, where), where);
    CHECK_MESSAGE(MatchesStretchedPart(canvas, UIRect{10, 766, 1276, 768}, frame, UIRect{10, 99, 116, 101}, where),
                  where);
    CHECK(canvas.GetPixel(0, 0) == 0u);

    // The five visible buttons show the left cells of their strips, in order.
    struct ButtonCase {
        const char* strip;
        int left;
    };
    const ButtonCase buttons[] = {
        {"kefubtn.png", kWidth - 135}, {"refreshbtn.png", kWidth - 108}, {"minibtn.png", kWidth - 81},
        {"maxbtn.png", kWidth - 54},   {"closebtn.png", kWidth - 27},
    };
    for (const ButtonCase& b : buttons) {
        CAPTURE(b.strip);
        CHECK(MatchesCell(canvas, b.left, DecodeSkinImage(b.strip), 0));
    }

    // Hot and pushed looks take the middle and right cells.
    CControlUI* close = root->FindControl(L"closebtn");
    REQUIRE(close != nullptr);
    const PixelImage closeStrip = DecodeSkinImage("closebtn.png");
    UIEvent event;
    event.type = UIEventType::MouseEnter;
    close->DoEvent(event);
    Paint(*root, manager, canvas);
    CHECK(MatchesCell(canvas, kWidth - 27, closeStrip, 27));
    event.type = UIEventType::ButtonDown;
    event.point = UIPoint{kWidth - 10, 10};
    close->DoEvent(event);
    Paint(*root, manager, canvas);
    CHECK(MatchesCell(canvas, kWidth - 27, closeStrip, 54));
}
