// The game window in process, made as the hand-off makes it, with the
// stand-in browser: size buttons, title label, reload, keys and logo.
#include <doctest/doctest.h>

#include <windows.h>

#include <string>

#include "tests/support/shell_fixture.h"
#include "toolkit/core/control.h"
#include "windows/play_frame.h"

namespace {

constexpr wchar_t kGameAddress[] = L"http://127.0.0.1:1/start?client=pc";
constexpr int kRestoredWidth = 1286;
constexpr int kRestoredHeight = 768;

bool Visible(GameWindow& game, const wchar_t* name) {
    CControlUI* control = Control(game.Frame(), name);
    REQUIRE(control != nullptr);
    return control->IsVisible();
}

std::wstring TitleLabel(GameWindow& game) {
    CControlUI* label = Control(game.Frame(), L"titelLabel");
    REQUIRE(label != nullptr);
    return label->GetText().GetData();
}

// The 1286 by 768 window centred on the work area (the window has no frame).
RECT CentredPlacement(HWND window) {
    const RECT work = WorkAreaOf(window);
    const int left = (work.left + work.right) / 2 - kRestoredWidth / 2;
    const int top = (work.top + work.bottom) / 2 - kRestoredHeight / 2;
    return RECT{left, top, left + kRestoredWidth, top + kRestoredHeight};
}

}  // namespace

TEST_CASE("the game window starts maximised over the work area with the restore button shown") {
    GameWindow game(kGameAddress);
    CHECK(::IsZoomed(game.Handle()));
    CHECK(SameRect(WindowRect(game.Handle()), WorkAreaOf(game.Handle())));
    CHECK(Visible(game, L"restorebtn"));
    CHECK_FALSE(Visible(game, L"maxbtn"));
    CHECK((::GetWindowLongW(game.Handle(), GWL_STYLE) & WS_THICKFRAME) == 0);
    // The browser goes to the game address.
    REQUIRE(game.Browser() != nullptr);
    CHECK(PumpUntil([&] { return !game.Browser()->navigations.empty() &&
                                 game.Browser()->navigations.back() == kGameAddress; }, 3000));
}

TEST_CASE("restorebtn and maxbtn swap and restore to the centred placement or maximise to the work area") {
    GameWindow game(kGameAddress);
    for (int round = 0; round < 2; ++round) {
        CAPTURE(round);
        REQUIRE(Click(game.Frame(), L"restorebtn"));
        PumpFor(100);
        CHECK_FALSE(::IsZoomed(game.Handle()));
        CHECK(SameRect(WindowRect(game.Handle()), CentredPlacement(game.Handle())));
        CHECK(Visible(game, L"maxbtn"));
        CHECK_FALSE(Visible(game, L"restorebtn"));

        REQUIRE(Click(game.Frame(), L"maxbtn"));
        PumpFor(100);
        CHECK(::IsZoomed(game.Handle()));
        CHECK(SameRect(WindowRect(game.Handle()), WorkAreaOf(game.Handle())));
        CHECK(Visible(game, L"restorebtn"));
        CHECK_FALSE(Visible(game, L"maxbtn"));
    }
}

TEST_CASE("the title label shows the client title from the first titled document on") {
    GameWindow game(kGameAddress);
    FakeBrowser* browser = game.Browser();
    REQUIRE(browser != nullptr);
    CHECK(TitleLabel(game) == L"");

    struct Step {
        const wchar_t* documentTitle;   // null: the browser has no document
        const wchar_t* label;
    };
    const Step steps[] = {
        {nullptr, L""},
        {L"", L""},
        // The label gets the fixed client title, not the page's.
        {L"Battle of the Isles", L"Vantrel"},
        {L"", L"Vantrel"},
        {L"Another page", L"Vantrel"},
    };
    for (const Step& step : steps) {
        const std::wstring title = step.documentTitle ? step.documentTitle : L"(none)";
        CAPTURE(title);
        if (step.documentTitle != nullptr) browser->SetDocument(new FakeDocument(step.documentTitle));
        browser->FireNavigateComplete2(kGameAddress);
        CHECK(TitleLabel(game) == step.label);
    }
}

TEST_CASE("refreshbtn reloads the page without the cache") {
    GameWindow game(kGameAddress);
    REQUIRE(game.Browser() != nullptr);
    CHECK(game.Browser()->refreshLevels.empty());
    REQUIRE(Click(game.Frame(), L"refreshbtn"));
    CHECK(game.Browser()->refreshLevels == std::vector<LONG>{3});
}

TEST_CASE("minbtn minimises the game window and it stays visible") {
    GameWindow game(kGameAddress);
    REQUIRE(Click(game.Frame(), L"minbtn"));
    PumpFor(100);
    CHECK(::IsIconic(game.Handle()));
    CHECK(::IsWindowVisible(game.Handle()));
}

TEST_CASE("Return and Escape do nothing in the game window") {
    GameWindow game(kGameAddress);
    BoxAnswerer answerNo(IDNO);
    for (WPARAM key : {VK_RETURN, VK_ESCAPE}) {
        CAPTURE(key);
        ::PostMessageW(game.Handle(), WM_KEYDOWN, key, 1);
        ::PostMessageW(game.Handle(), WM_KEYUP, key, 0xC0000001);
        PumpFor(300);
        CHECK(::IsWindow(game.Handle()));
        CHECK(::IsZoomed(game.Handle()));
    }
    // Escape would close with the toolkit's default, which asks the question.
    CHECK(answerNo.Count() == 0);
}

TEST_CASE("a close request asks the question and No keeps the game window") {
    GameWindow game(kGameAddress);
    BoxAnswerer answerNo(IDNO);
    ::PostMessageW(game.Handle(), WM_CLOSE, 0, 0);
    CHECK(PumpUntil([&] { return answerNo.Count() == 1; }, 5000));
    PumpFor(200);
    CHECK(answerNo.LastText() == L"正在游戏是否退出？");
    CHECK(::IsWindow(game.Handle()));
    CHECK(::IsWindowVisible(game.Handle()));
}

TEST_CASE("the logo is the program icon registered as Logo.png") {
    GameWindow game(kGameAddress);
    CControlUI* logo = Control(game.Frame(), L"logo");
    REQUIRE(logo != nullptr);
    CHECK(std::wstring(logo->GetBkImage().GetData()) == L"Logo.png");
    // The skin package has no such file: the image comes only from the icon.
    const tagTImageInfo* image = ManagerOf(game.Frame()).GetImageEx(L"Logo.png");
    REQUIRE(image != nullptr);
    CHECK(image->hBitmap.Get() != nullptr);
    CHECK(image->nX == ::GetSystemMetrics(SM_CXSMICON));
    CHECK(image->nY == ::GetSystemMetrics(SM_CYSMICON));
}
