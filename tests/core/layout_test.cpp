/*
 * Checks the layout engine against the shipped skin layouts and against small trees built by hand.
 * Helpers read a layout file from the source tree, build it with CDialogBuilder onto a
 * FakeControlHost, and reach controls by name or by a path of child indices. SetPos on the root
 * lays out the whole tree, GetPos reads back each control's rectangle, and RecordingRender
 * captures what DoPaint draws. The cases cover the game window's areas at several widths and
 * scales, visibility swaps, floating placement, sharing and limits in line layouts, heights taken
 * from fonts, plain containers and values at the ends of the int range.
 */
#include <doctest/doctest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/core/fake_control_host.h"
#include "tests/support/files.h"
#include "toolkit/core/button.h"
#include "toolkit/core/dialog_builder.h"
#include "toolkit/core/label.h"
#include "toolkit/core/layout.h"

namespace {

// A layout as it ships in the skin folder.
std::string ShippedLayout(const char* name) {
    // MC_SOURCE_DIR points the read at the skin folder of the source tree.
    std::string text = testsupport::ReadFileText(std::string(MC_SOURCE_DIR) + "/skin/" + name);
    // An empty result counts as a failed read and stops the case.
    REQUIRE_MESSAGE(!text.empty(), "cannot read skin/", name);
    return text;
}

std::unique_ptr<CControlUI> Build(const std::string& text, FakeControlHost& host) {
    // The builder takes the layout as raw bytes plus a length; the returned root is handed to a
    // unique_ptr, and a null root means the text did not build.
    CControlUI* root = CDialogBuilder().Create(reinterpret_cast<const uint8_t*>(text.data()), text.size(), &host);
    REQUIRE(root != nullptr);
    return std::unique_ptr<CControlUI>(root);
}

CControlUI& Named(CControlUI& root, const wchar_t* name) {
    CControlUI* control = root.FindControl(name);
    // A missing name stops the case here instead of dereferencing null in the caller.
    REQUIRE(control != nullptr);
    return *control;
}

UIRect PosOf(CControlUI& root, const wchar_t* name) { return Named(root, name).GetPos(); }

// The control reached from `root` by taking, level by level, the child of
// each index: the way to the areas the shipped layouts leave unnamed.
CControlUI& ChildAt(CControlUI& root, std::initializer_list<int> path) {
    CControlUI* control = &root;
    for (int index : path) {
        // Each step needs a container; a leaf on the path or an index past the end fails the
        // REQUIRE instead of dereferencing null.
        CContainerUI* container = control->AsContainer();
        REQUIRE(container != nullptr);
        control = container->GetItemAt(index);
        REQUIRE(control != nullptr);
    }
    return *control;
}

// Converts each wide character to a char, enough for the ASCII control names passed to CAPTURE.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Paths of the game window's unnamed areas, below the root container.
const std::initializer_list<int> kMainLayout = {0};
// The main layout's children are the title bar, the body and the bottom strip, in that order; the
// title bar holds the left group, the filler and the button group.
const std::initializer_list<int> kTitleBar = {0, 0};
const std::initializer_list<int> kLeftGroup = {0, 0, 0};
const std::initializer_list<int> kFiller = {0, 0, 1};
const std::initializer_list<int> kButtonGroup = {0, 0, 2};
const std::initializer_list<int> kBody = {0, 1};
const std::initializer_list<int> kBottomStrip = {0, 2};

}  // namespace

// The left group is a fixed 330 pixels and the button group a fixed 135, five 27-pixel buttons, so
// the title bar's fixed parts need 465 pixels. Above that the filler takes the slack and the
// buttons sit against the right edge.
TEST_CASE("the game window's areas for client widths above and below the title bar's fixed 465 pixels") {
    struct Size {
        int32_t w, h;
    };
    // While it is built, once initialised, and narrower than the title bar's fixed parts.
    for (Size size : {Size{634, 423}, Size{1286, 768}, Size{400, 300}}) {
        const int32_t W = size.w, H = size.h;
        CAPTURE(W);
        FakeControlHost host(13);
        auto root = Build(ShippedLayout("playGameWindow.xml"), host);
        // Every expected rectangle below is written in terms of this client size W by H.
        root->SetPos({0, 0, W, H});
        // With W below 465 the filler gets no width and the button group starts at 330.
        const int32_t group = W >= 465 ? W - 135 : 330;
        struct Area {
            const char* what;
            CControlUI& control;
            UIRect rect;
        };
        // The body fills everything under the 32-pixel title bar except a 2-pixel strip at the
        // bottom, and the browser inside it is inset 2 pixels from each side. At W of 400 the
        // button group still spans 330 to 465, past the window's edge.
        const Area areas[] = {
            {"root container", *root, {0, 0, W, H}},
            {"main layout", ChildAt(*root, kMainLayout), {0, 0, W, H}},
            {"title bar", ChildAt(*root, kTitleBar), {0, 0, W, 32}},
            {"left group", ChildAt(*root, kLeftGroup), {0, 0, 330, 32}},
            {"logo", Named(*root, L"logo"), {10, 9, 26, 25}},
            {"titelLabel", Named(*root, L"titelLabel"), {30, 0, 330, 32}},
            {"filler", ChildAt(*root, kFiller), {330, 0, group, 32}},
            {"button group", ChildAt(*root, kButtonGroup), {group, 0, group + 135, 32}},
            {"kefubtn", Named(*root, L"kefubtn"), {group, 0, group + 27, 27}},
            {"refreshbtn", Named(*root, L"refreshbtn"), {group + 27, 0, group + 54, 27}},
            {"minbtn", Named(*root, L"minbtn"), {group + 54, 0, group + 81, 27}},
            {"restorebtn", Named(*root, L"restorebtn"), {group + 81, 0, group + 108, 27}},
            {"closebtn", Named(*root, L"closebtn"), {group + 108, 0, group + 135, 27}},
            {"body", ChildAt(*root, kBody), {0, 32, W, H - 2}},
            {"WebBrowser", Named(*root, L"WebBrowser"), {2, 32, W - 2, H - 2}},
            {"bottom strip", ChildAt(*root, kBottomStrip), {0, H - 2, W, H}},
        };
        for (const Area& area : areas) {
            CAPTURE(area.what);
            CHECK(area.control.GetPos() == area.rect);
        }
        // maxbtn starts hidden, so only five buttons share the group.
        CHECK_FALSE(Named(*root, L"maxbtn").IsVisible());
    }
}

// restorebtn and maxbtn occupy the same slot in the row, so swapping which one is visible keeps
// every other button where it was.
TEST_CASE("swapping the maximise and restore buttons leaves the other buttons in place") {
    FakeControlHost host;
    auto root = Build(ShippedLayout("playGameWindow.xml"), host);
    root->SetPos({0, 0, 634, 423});
    const UIRect restoreAt = PosOf(*root, L"restorebtn");
    const UIRect closeAt = PosOf(*root, L"closebtn");
    const UIRect minAt = PosOf(*root, L"minbtn");

    // The flag is cleared first so that the check below shows the visibility change itself asked
    // the host for a new layout.
    host.needUpdate = false;
    root->FindControl(L"maxbtn")->SetVisible(true);
    root->FindControl(L"restorebtn")->SetVisible(false);
    CHECK(host.needUpdate);
    // SetPos is called again to lay out the tree with the new visibility.
    root->SetPos({0, 0, 634, 423});
    CHECK(PosOf(*root, L"maxbtn") == restoreAt);
    CHECK(PosOf(*root, L"closebtn") == closeAt);
    CHECK(PosOf(*root, L"minbtn") == minAt);

    // Both visible: the group holds six buttons and the last one runs past it.
    root->FindControl(L"restorebtn")->SetVisible(true);
    root->SetPos({0, 0, 634, 423});
    // Six 27-pixel buttons need 162 pixels in a 135-pixel group that starts at 499, so closebtn
    // lands at 634 to 661, past the window's right edge.
    CHECK(PosOf(*root, L"closebtn") == UIRect{634 - 135 + 135, 0, 634 + 27, 27});
}

// Until the window code places them, minbtn gets its size from the layout at the origin and
// closebtn has no size, so only the background and minbtn are drawn.
TEST_CASE("the login layout's floating buttons before the window places them") {
    FakeControlHost host;
    auto root = Build(ShippedLayout("login.xml"), host);
    // The login window's client size with the shipped settings, the size of its artwork.
    root->SetPos({0, 0, 1235, 728});
    CHECK(root->GetPos() == UIRect{0, 0, 1235, 728});
    CHECK(PosOf(*root, L"VerticalLayoutUI1") == UIRect{0, 0, 1235, 728});
    // maxwidth and maxheight do not bound floating controls; pos then width and height.
    CHECK(PosOf(*root, L"minbtn") == UIRect{0, 0, 8, 8});
    CHECK(PosOf(*root, L"closebtn") == UIRect{0, 0, 0, 0});

    RecordingRender render;
    root->DoPaint(render, {0, 0, 1235, 728});
    // The background, then minbtn's normal image; the 0 by 0 closebtn draws nothing.
    CHECK(render.Images() ==
          std::vector<std::wstring>{L"file='loginBg.png'  mask='0xffff00ff'", L"file='minimize_n.png'"});
    REQUIRE(render.calls.size() == 2);
    CHECK(render.calls[0].rect == UIRect{0, 0, 1235, 728});
    CHECK(render.calls[1].rect == UIRect{0, 0, 8, 8});

    // The window code's placement, as the login window does it from its settings.
    CControlUI* close = root->FindControl(L"closebtn");
    // Fixed x, y, width and height, followed by another layout pass, put the button at exactly
    // 1200,20 to 1215,35.
    close->SetFixedXY({1200, 20});
    close->SetFixedWidth(15);
    close->SetFixedHeight(15);
    root->SetPos({0, 0, 1235, 728});
    CHECK(close->GetPos() == UIRect{1200, 20, 1215, 35});
}

// Each name must build with the expected class, and a walk of the whole tree must meet that name
// exactly once, so FindControl cannot return the wrong control of a pair with the same name.
TEST_CASE("the shipped layouts build the controls the window code finds by name, each name once") {
    struct Expected {
        const char* layout;
        const wchar_t* name;
        const wchar_t* className;
    };
    const Expected expected[] = {
        {"login.xml", L"ContainerUI1", L"ContainerUI"},
        {"login.xml", L"VerticalLayoutUI1", L"VerticalLayoutUI"},
        {"login.xml", L"minbtn", L"ButtonUI"},
        {"login.xml", L"closebtn", L"ButtonUI"},
        {"loginWebWnd.xml", L"WebBrowser", L"WebBrowserUI"},
        {"playGameWindow.xml", L"logo", L"VerticalLayoutUI"},
        {"playGameWindow.xml", L"titelLabel", L"LabelUI"},
        {"playGameWindow.xml", L"kefubtn", L"ButtonUI"},
        {"playGameWindow.xml", L"refreshbtn", L"ButtonUI"},
        {"playGameWindow.xml", L"minbtn", L"ButtonUI"},
        {"playGameWindow.xml", L"restorebtn", L"ButtonUI"},
        {"playGameWindow.xml", L"maxbtn", L"ButtonUI"},
        {"playGameWindow.xml", L"closebtn", L"ButtonUI"},
        {"playGameWindow.xml", L"WebBrowser", L"WebBrowserUI"},
    };
    for (const Expected& e : expected) {
        CAPTURE(e.layout);
        CAPTURE(Narrow(e.name));
        FakeControlHost host;
        auto root = Build(ShippedLayout(e.layout), host);
        CHECK(std::wstring(Named(*root, e.name).GetClass()) == e.className);
        // Unique: a walk of the whole tree meets the name once.
        int seen = 0;
        // An explicit stack visits every control; the order of the visit does not matter for
        // counting.
        std::vector<CControlUI*> pending{root.get()};
        while (!pending.empty()) {
            CControlUI* control = pending.back();
            pending.pop_back();
            if (control->GetName() == e.name) ++seen;
            if (CContainerUI* container = control->AsContainer()) {
                for (int i = 0; i < container->GetCount(); ++i) pending.push_back(container->GetItemAt(i));
            }
        }
        CHECK(seen == 1);
    }
}

// Window attributes and font declarations go to the host, not to a control. The attribute vector
// is compared in full, so both the order and the count are checked.
TEST_CASE("the shipped layouts' window attributes and fonts") {
    using Attributes = std::vector<std::pair<std::wstring, std::wstring>>;
    struct Expected {
        const char* layout;
        Attributes attributes;
        bool font;   // the one declared font: 新宋体, 15, bold, not italic
    };
    const Expected expected[] = {
        {"login.xml", {{L"bktrans", L"true"}}, true},
        {"loginWebWnd.xml", {{L"caption", L"0,0,0,98"}}, false},
        {"playGameWindow.xml",
         {{L"size", L"634,423"}, {L"sizebox", L"4,4,6,6"}, {L"caption", L"0,0,0,98"}, {L"roundcorner", L"5,5"}},
         true},
    };
    for (const Expected& e : expected) {
        CAPTURE(e.layout);
        FakeControlHost host;
        auto root = Build(ShippedLayout(e.layout), host);
        CHECK(host.windowAttributes == e.attributes);
        // The REQUIRE guards the indexing below, since a layout without a font must declare none.
        REQUIRE(host.fonts.size() == (e.font ? 1u : 0u));
        if (e.font) {
            CHECK(host.fonts[0].face == L"新宋体");
            CHECK(host.fonts[0].size == 15);
            CHECK(host.fonts[0].bold);
            CHECK_FALSE(host.fonts[0].italic);
        }
    }
}

// At the frame's size the browser covers the whole root, and the hosted control keeps its creation
// attributes as recorded text.
TEST_CASE("the login page frame's browser fills the frame's client area") {
    FakeControlHost host;
    auto root = Build(ShippedLayout("loginWebWnd.xml"), host);
    CHECK(std::wstring(root->GetClass()) == L"VerticalLayoutUI");
    // The frame's size with the shipped settings: loginWebRect 468,247,1069,567.
    root->SetPos({0, 0, 601, 320});
    CHECK(PosOf(*root, L"WebBrowser") == UIRect{0, 0, 601, 320});
    // If the builder made some other class for WebBrowser, the cast gives null and the REQUIRE
    // stops the case.
    auto* browser = dynamic_cast<CRecordedHostedControlUI*>(&Named(*root, L"WebBrowser"));
    REQUIRE(browser != nullptr);
    CHECK(std::wstring(browser->GetRecordedAttribute(L"clsid")) == L"{8856F961-340A-11D0-A96B-00C04FD705A2}");
    CHECK(std::wstring(browser->GetRecordedAttribute(L"autonavi")) == L"true");
    CHECK(std::wstring(browser->GetRecordedAttribute(L"delaycreate")) == L"true");
}

// Only the first 27 by 27 cell of each visible button's image is drawn, and the buttons sit in a
// 135-pixel run ending at the right edge.
TEST_CASE("the game window paints its frame and the left cell of each visible button") {
    constexpr int32_t W = 1286, H = 768;
    FakeControlHost host(13);
    auto root = Build(ShippedLayout("playGameWindow.xml"), host);
    root->SetPos({0, 0, W, H});
    RecordingRender render;
    // The render records draws in call order, so the expected list fixes the order too: background
    // first, then the buttons from left to right.
    root->DoPaint(render, {0, 0, W, H});

    struct Drawn {
        std::wstring description;
        UIRect rect;
    };
    const Drawn expected[] = {
        {L"file='PlayGameBg.png' corner='10,32,10,10' mask='0xffff00ff'", {0, 0, W, H}},
        {L"file='kefubtn.png' source='0,0,27,27'", {W - 135, 0, W - 108, 27}},
        {L"file='refreshbtn.png' source='0,0,27,27'", {W - 108, 0, W - 81, 27}},
        {L"file='minibtn.png' source='0,0,27,27'", {W - 81, 0, W - 54, 27}},
        {L"file='maxbtn.png' source='0,0,27,27'", {W - 54, 0, W - 27, 27}},
        {L"file='closebtn.png' source='0,0,27,27'", {W - 27, 0, W, 27}},
    };
    // Images only: the empty title and the text-less buttons draw no text.
    REQUIRE(render.Kinds() == std::vector<RecordingRender::Kind>(std::size(expected), RecordingRender::Kind::Image));
    for (size_t i = 0; i < std::size(expected); ++i) {
        CAPTURE(i);
        CHECK(render.calls[i].text == expected[i].description);
        CHECK(render.calls[i].rect == expected[i].rect);
    }
    auto& title = static_cast<CLabelUI&>(Named(*root, L"titelLabel"));
    // The colour is read as given, including an alpha byte of zero.
    CHECK(title.GetTextColor() == 0x00FFFBF0u);
    CHECK(title.GetText().IsEmpty());
    CHECK(Named(*root, L"kefubtn").GetToolTip() == L"客服");
}

// A floating child is placed by pos from the parent's top-left corner, ignoring the parent's
// inset, its own padding and its max limits. A negative value counts back from the right or bottom
// edge, and the width keeps its sign difference. For example, -30,20,-10,30 gives a right edge at
// 300 - 10 = 290 and a left edge 20 before it, at 270.
TEST_CASE("floating children are placed from the parent's corner, negative offsets from the far edges") {
    struct Case {
        const char* what;
        const wchar_t* pos;
        UIRect expected;
    };
    // Parent at 100,50 to 300,150, with inset and padding that floating children ignore.
    const Case cases[] = {
        {"from top-left", L"10,20,40,30", {110, 70, 140, 80}},
        {"negative x counts from the right edge", L"-30,20,-10,30", {300 - 10 - 20, 70, 300 - 10, 80}},
        {"negative y counts from the bottom edge", L"10,-25,40,-5", {110, 150 - 5 - 20, 140, 150 - 5}},
        {"both negative", L"-12,-12,-2,-2", {300 - 2 - 10, 150 - 2 - 10, 298, 148}},
        {"larger than the parent and its maximum", L"0,0,500,500", {100, 50, 600, 550}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        CVerticalLayoutUI parent;
        parent.SetAttribute(L"inset", L"5,5,5,5");
        auto* child = new CControlUI;
        parent.Add(child);
        child->SetAttribute(L"float", L"true");
        child->SetAttribute(L"padding", L"7,7,7,7");
        child->SetAttribute(L"maxwidth", L"20");
        child->SetAttribute(L"maxheight", L"20");
        child->SetAttribute(L"pos", c.pos);
        // The parent is placed after every attribute is set, so this layout pass sees all of them.
        parent.SetPos({100, 50, 300, 150});
        CHECK(child->GetPos() == c.expected);
    }
}

// Floating and hidden children are left out of the split, so a and b halve the 100 pixels. The
// floating one keeps its fixed width at the row's origin with no height, since it has no pos.
TEST_CASE("floating and hidden children take no room in a line") {
    CHorizontalLayoutUI row;
    auto* a = new CControlUI;
    auto* floating = new CControlUI;
    auto* hidden = new CControlUI;
    auto* b = new CControlUI;
    for (CControlUI* c : {a, floating, hidden, b}) row.Add(c);
    floating->SetFloat(true);
    floating->SetFixedWidth(50);
    hidden->SetVisible(false);
    hidden->SetFixedWidth(50);
    row.SetPos({0, 0, 100, 10});
    CHECK(a->GetPos() == UIRect{0, 0, 50, 10});
    CHECK(b->GetPos() == UIRect{50, 0, 100, 10});
    CHECK(floating->GetPos() == UIRect{0, 0, 50, 0});
}

TEST_CASE("line layouts: stretch shares, the last stretchable takes the rest, limits and paddings") {
    struct Case {
        const char* what;
        const wchar_t* layout;       // attributes of the layout
        std::vector<const wchar_t*> children;
        std::vector<UIRect> expected;   // for a horizontal layout at 0,0 to 100,40
    };
    // Stretchable children split the room left after fixed widths into equal truncated shares, and
    // the last stretchable child runs to the far edge, so 100/3 gives 33, 33 and 34. With
    // paddings, the second child of the last row starts at 11 + 3 + 5 = 19. When fixed widths
    // exceed the room, as 80 + 40 does, the stretch child gets 0 and the last child overflows to
    // 120.
    const Case cases[] = {
        {"three stretch: the last takes the rounding", L"", {L"", L"", L""},
         {{0, 0, 33, 40}, {33, 0, 66, 40}, {66, 0, 100, 40}}},
        {"fixed widths are kept", L"", {L"width=\"30\"", L"", L"width=\"20\""},
         {{0, 0, 30, 40}, {30, 0, 80, 40}, {80, 0, 100, 40}}},
        {"fixed widths clamp to limits", L"", {L"width=\"30\" maxwidth=\"10\"", L"width=\"5\" minwidth=\"15\"", L""},
         {{0, 0, 10, 40}, {10, 0, 25, 40}, {25, 0, 100, 40}}},
        {"stretch shares clamp to limits; the last still takes what is left", L"",
         {L"maxwidth=\"10\"", L""}, {{0, 0, 10, 40}, {10, 0, 100, 40}}},
        {"a minimum on the last stretchable wins over the rest", L"",
         {L"width=\"90\"", L"minwidth=\"30\""}, {{0, 0, 90, 40}, {90, 0, 120, 40}}},
        {"no room: stretchable children get 0", L"", {L"width=\"80\"", L"", L"width=\"40\""},
         {{0, 0, 80, 40}, {80, 0, 80, 40}, {80, 0, 120, 40}}},
        {"fixed height, else the full height; tops are not centred", L"", {L"height=\"10\"", L"maxheight=\"25\""},
         {{0, 0, 50, 10}, {50, 0, 100, 25}}},
        {"inset and child padding", L"inset=\"5,6,7,8\" childpadding=\"4\"", {L"width=\"10\"", L""},
         {{5, 6, 15, 32}, {19, 6, 93, 32}}},
        {"paddings move children and shrink the height", L"", {L"width=\"10\" padding=\"1,2,3,4\"", L"padding=\"5,0,0,0\""},
         {{1, 2, 11, 36}, {19, 0, 100, 40}}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        for (bool horizontal : {true, false}) {
            CAPTURE(horizontal);
            // The vertical case is the same layout with the axes exchanged.
            auto swapList = [horizontal](const wchar_t* list) {
                std::wstring s = list;
                if (horizontal) return s;
                // The scan goes left to right and moves past each replaced word, so maxwidth
                // becomes maxheight and a replaced word is never swapped back.
                std::wstring out;
                for (size_t i = 0; i < s.size();) {
                    auto replace = [&](const wchar_t* from, const wchar_t* to) {
                        const size_t n = std::wcslen(from);
                        if (s.compare(i, n, from) != 0) return false;
                        out += to;
                        i += n;
                        return true;
                    };
                    // Exchanges width and height, their limits included.
                    if (replace(L"width", L"height") || replace(L"height", L"width")) continue;
                    out += s[i++];
                }
                return out;
            };
            auto swapRect = [horizontal](UIRect r) {
                // Exchanging left with top and right with bottom mirrors a rectangle across the
                // diagonal.
                return horizontal ? r : UIRect{r.top, r.left, r.bottom, r.right};
            };
            std::unique_ptr<CContainerUI> box(horizontal ? static_cast<CContainerUI*>(new CHorizontalLayoutUI)
                                                         : new CVerticalLayoutUI);
            box->ApplyAttributeList(swapList(c.layout).c_str());
            // Insets and paddings are stored as rectangles rather than names, so they are mirrored
            // after the attributes are read.
            box->SetInset(swapRect(box->GetInset()));
            std::vector<CControlUI*> children;
            for (const wchar_t* list : c.children) {
                auto* child = new CControlUI;
                child->ApplyAttributeList(swapList(list).c_str());
                child->SetPadding(swapRect(child->GetPadding()));
                box->Add(child);
                children.push_back(child);
            }
            box->SetPos(swapRect({0, 0, 100, 40}));
            for (size_t i = 0; i < children.size(); ++i) {
                CAPTURE(i);
                CHECK(children[i]->GetPos() == swapRect(c.expected[i]));
            }
        }
    }
}

// The host's font height is 13, so a label without a fixed height takes 13 + 4 = 17 pixels and a
// button 13 + 8 = 21. Controls with a fixed height keep it, and the last child takes the rest, 49
// to 100.
TEST_CASE("in a vertical layout labels ask for font height + 4 and buttons for + 8") {
    FakeControlHost host(13);
    CVerticalLayoutUI column;
    column.SetHost(&host, nullptr);
    auto* label = new CLabelUI;
    auto* button = new CButtonUI;
    auto* fixedLabel = new CLabelUI;
    auto* plain = new CControlUI;
    auto* rest = new CControlUI;
    for (CControlUI* c : std::vector<CControlUI*>{label, button, fixedLabel, plain, rest}) column.Add(c);
    label->SetFont(3);
    fixedLabel->SetFixedHeight(5);
    plain->SetFixedHeight(6);
    column.SetPos({0, 0, 50, 100});
    CHECK(label->GetPos() == UIRect{0, 0, 50, 17});
    CHECK(button->GetPos() == UIRect{0, 17, 50, 38});
    CHECK(fixedLabel->GetPos() == UIRect{0, 38, 50, 43});
    CHECK(plain->GetPos() == UIRect{0, 43, 50, 49});
    CHECK(rest->GetPos() == UIRect{0, 49, 50, 100});
    // 3 is the label's own font and -1 is the button's, which sets no font; the two fixed-height
    // controls ask for nothing.
    CHECK(host.fontsAsked == std::vector<int>{3, -1});  // only where no height is fixed
}

// The height taken from the font applies only along a vertical line; in a row each child keeps the
// row's full height.
TEST_CASE("a label in a horizontal layout stretches to the full height, not to its font") {
    FakeControlHost host(13);
    CHorizontalLayoutUI row;
    row.SetHost(&host, nullptr);
    auto* label = new CLabelUI;
    row.Add(label);
    row.SetPos({0, 0, 50, 32});
    CHECK(label->GetPos() == UIRect{0, 0, 50, 32});
}

// A plain container does not line children up: each child gets the rectangle left by the inset, 10
// + 1 to 110 - 3 across and 10 + 2 to 60 - 4 down.
TEST_CASE("a plain container gives every child its inner rectangle") {
    CContainerUI box;
    box.SetAttribute(L"inset", L"1,2,3,4");
    auto* a = new CControlUI;
    auto* b = new CLabelUI;
    box.Add(a);
    box.Add(b);
    a->SetFixedWidth(5);  // fixed sizes do not matter here
    box.SetPos({10, 10, 110, 60});
    CHECK(a->GetPos() == UIRect{11, 12, 107, 56});
    CHECK(b->GetPos() == UIRect{11, 12, 107, 56});
}

// With the row's edges, inset, child padding, widths and paddings at the ends of the 32-bit range,
// the stretchable last child must still end at the far edge with a width that is not negative.
TEST_CASE("extreme sizes do not overflow the layout arithmetic") {
    CHorizontalLayoutUI row;
    row.SetAttribute(L"childpadding", L"2147483647");
    row.SetAttribute(L"inset", L"-2147483648,0,-2147483648,0");
    for (int i = 0; i < 3; ++i) {
        auto* c = new CControlUI;
        c->ApplyAttributeList(L"width=\"2147483647\" maxwidth=\"2147483647\" padding=\"2147483647,0,2147483647,0\"");
        row.Add(c);
    }
    auto* stretch = new CControlUI;
    stretch->SetAttribute(L"maxwidth", L"2147483647");
    row.Add(stretch);
    // -2147483647 - 1 writes INT32_MIN without a literal that is too large for int.
    row.SetPos({-2147483647 - 1, 0, 2147483647, 10});
    CHECK(stretch->GetPos().right == 2147483647);
    CHECK(stretch->GetPos().left <= stretch->GetPos().right);
}

TEST_CASE("at 200% every area of the game window is its 100% area doubled") {
    // At exactly twice the DPI every length scales without rounding, so the
    // whole tree must be the 96-DPI tree with every coordinate doubled.
    FakeControlHost plainHost(13);
    // The doubled host gets twice the font height along with the 192-DPI scale, so heights taken
    // from fonts double as well.
    FakeControlHost doubledHost(26, UIScale(192));
    auto plain = Build(ShippedLayout("playGameWindow.xml"), plainHost);
    auto doubled = Build(ShippedLayout("playGameWindow.xml"), doubledHost);
    plain->SetPos({0, 0, 1286, 768});
    doubled->SetPos({0, 0, 2572, 1536});
    // Both trees come from the same file, so they are walked together from paired roots, and the
    // child at each index of one matches the same index in the other.
    std::vector<std::pair<CControlUI*, CControlUI*>> pending{{plain.get(), doubled.get()}};
    int compared = 0;
    while (!pending.empty()) {
        auto [a, b] = pending.back();
        pending.pop_back();
        const UIRect& r = a->GetPos();
        CHECK(b->GetPos() == UIRect{r.left * 2, r.top * 2, r.right * 2, r.bottom * 2});
        ++compared;
        if (CContainerUI* container = a->AsContainer()) {
            for (int i = 0; i < container->GetCount(); ++i) {
                pending.emplace_back(container->GetItemAt(i), b->AsContainer()->GetItemAt(i));
            }
        }
    }
    CHECK(compared == 23);   // every control of the layout
}

TEST_CASE("at 150% the game window's title bar, logo, label, buttons and browser sit at their scaled places") {
    // A font height of 20 goes with 144 DPI: 13 scaled by 1.5 is 19.5, which becomes 20.
    FakeControlHost host(20, UIScale(144));
    auto root = Build(ShippedLayout("playGameWindow.xml"), host);
    const int32_t W = 1929, H = 1152;   // 1286 by 768 at 150%
    root->SetPos({0, 0, W, H});
    const UIScale s(144);
    // The expected rectangles are built with s.Length, so these checks test placement, not a
    // rounding rule of their own.
    CHECK(ChildAt(*root, kTitleBar).GetPos() == UIRect{0, 0, W, s.Length(32)});
    CHECK(ChildAt(*root, kLeftGroup).GetPos() == UIRect{0, 0, s.Length(330), s.Length(32)});
    CHECK(PosOf(*root, L"logo") == s.Rect(UIRect{10, 9, 26, 25}));
    CHECK(PosOf(*root, L"titelLabel") == UIRect{s.Length(30), 0, s.Length(330), s.Length(32)});
    CHECK(ChildAt(*root, kButtonGroup).GetPos() == UIRect{W - s.Length(135), 0, W, s.Length(32)});
    CHECK(PosOf(*root, L"WebBrowser") == UIRect{s.Length(2), s.Length(32), W - s.Length(2), H - s.Length(2)});
    CHECK(ChildAt(*root, kBottomStrip).GetPos() == UIRect{0, H - s.Length(2), W, H});
    // The buttons are 27 pixels at 100%, 41 at 150% (40.5 rounded), laid
    // side by side from the group's left edge.
    const wchar_t* const buttons[] = {L"kefubtn", L"refreshbtn", L"minbtn", L"restorebtn", L"closebtn"};
    int32_t left = W - s.Length(135);
    for (const wchar_t* name : buttons) {
        CAPTURE(Narrow(name));
        // Five 41-pixel buttons need 205 pixels, while s.Length(135) gives 203 from 202.5, so
        // closebtn ends 2 pixels past the group's right edge, at W + 2.
        CHECK(PosOf(*root, name) == UIRect{left, 0, left + 41, 41});
        left += 41;
    }
}
