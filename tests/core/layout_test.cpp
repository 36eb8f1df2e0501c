#include <doctest/doctest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/core/fake_control_host.h"
#include "toolkit/core/button.h"
#include "toolkit/core/dialog_builder.h"
#include "toolkit/core/label.h"
#include "toolkit/core/layout.h"

namespace {

// The game window's layout with the structure and sizing attributes of the
// shipped one; the unnamed areas carry names here so the test can find them.
const char kGameLayout[] =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\r\n"
    "<Window size=\"634,423\" sizebox=\"4,4,6,6\" caption=\"0,0,0,98\" roundcorner=\"5,5\">\r\n"
    "\t<Font name=\"x\" size=\"15\" bold=\"true\" italic=\"false\" />\r\n"
    "\t<Container name=\"root\">\r\n"
    "\t\t<VerticalLayout name=\"main\" bkimage=\"file=&apos;PlayGameBg.png&apos; corner=&apos;10,32,10,10&apos;\">\r\n"
    "\t\t\t<HorizontalLayout name=\"titlebar\" height=\"32\">\r\n"
    "\t\t\t\t<HorizontalLayout name=\"leftgroup\" width=\"330\">\r\n"
    "\t\t\t\t\t<VerticalLayout width=\"10\" />\r\n"
    "\t\t\t\t\t<VerticalLayout width=\"16\">\r\n"
    "\t\t\t\t\t\t<VerticalLayout height=\"9\" />\r\n"
    "\t\t\t\t\t\t<VerticalLayout name=\"logo\" width=\"16\" height=\"16\" />\r\n"
    "\t\t\t\t\t</VerticalLayout>\r\n"
    "\t\t\t\t\t<VerticalLayout width=\"4\" />\r\n"
    "\t\t\t\t\t<Label name=\"titelLabel\" text=\"\" textcolor=\"#00FFFBF0\" disabledtextcolor=\"#FFA7A6AA\" />\r\n"
    "\t\t\t\t</HorizontalLayout>\r\n"
    "\t\t\t\t<VerticalLayout name=\"filler\" pos=\"0,0,0,0\" />\r\n"
    "\t\t\t\t<HorizontalLayout name=\"buttongroup\" width=\"135\">\r\n"
    "\t\t\t\t<Button name=\"kefubtn\" tooltip=\"kefu\" width=\"27\" height=\"27\" align=\"center\" normalimage=\"k\" />\r\n"
    "\t\t\t\t<Button name=\"refreshbtn\" width=\"27\" height=\"27\" align=\"center\" normalimage=\"r\" />\r\n"
    "\t\t\t\t<Button name=\"minbtn\" width=\"27\" height=\"27\" align=\"center\" normalimage=\"m\" />\r\n"
    "\t\t\t\t<Button name=\"restorebtn\" width=\"27\" height=\"27\" align=\"center\" normalimage=\"x\" />\r\n"
    "\t\t\t\t<Button name=\"maxbtn\" visible=\"false\" width=\"27\" height=\"27\" align=\"center\" normalimage=\"x\" />\r\n"
    "\t\t\t\t<Button name=\"closebtn\" width=\"27\" height=\"27\" align=\"center\" normalimage=\"c\" />\r\n"
    "\t\t\t\t</HorizontalLayout>\r\n"
    "\t\t\t</HorizontalLayout>\r\n"
    "\t\t\t<HorizontalLayout name=\"body\">\r\n"
    "\t\t\t\t<VerticalLayout width=\"2\" />\r\n"
    "\t\t\t\t<WebBrowser name=\"WebBrowser\" clsid=\"{8856F961-340A-11D0-A96B-00C04FD705A2}\" autonavi=\"true\" delaycreate=\"true\" />\r\n"
    "\t\t\t\t<VerticalLayout width=\"2\" />\r\n"
    "\t\t\t</HorizontalLayout>\r\n"
    "\t\t\t<VerticalLayout name=\"bottom\" height=\"2\" />\r\n"
    "\t\t</VerticalLayout>\r\n"
    "\t</Container>\r\n"
    "</Window>\r\n";

// The login layout's two floating buttons, as shipped.
const char kLoginLayout[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\r\n"
    "<Window bktrans=\"true\">\r\n"
    "<Font name=\"x\" size=\"15\" bold=\"true\" italic=\"false\" />\r\n"
    "<Container name=\"ContainerUI1\">\r\n"
    "<VerticalLayout name=\"VerticalLayoutUI1\" bkimage=\"file=&apos;loginBg.png&apos;  mask=&apos;0xffff00ff&apos;\">\r\n"
    "<Button name=\"minbtn\" float=\"true\" pos=\"0,0,0,0\" width=\"8\" height=\"8\" maxheight=\"26\" maxwidth=\"28\" "
    "textcolor=\"#FF000000\" disabledtextcolor=\"#FFA7A6AA\" align=\"center\" normalimage=\"file=&apos;minimize_n.png&apos;\" "
    "hotimage=\"file=&apos;minimize_h.png&apos;\" pushedimage=\"file=&apos;minimize_p.png&apos;\" />\r\n"
    "<Button name=\"closebtn\" float=\"true\" pos=\"0,0,0,0\" maxheight=\"26\" maxwidth=\"28\" textcolor=\"#FF000000\" "
    "disabledtextcolor=\"#FFA7A6AA\" align=\"center\" normalimage=\"file=&apos;close_n.png&apos;\" "
    "hotimage=\"file=&apos;close_h.png&apos;\" pushedimage=\"file=&apos;close_p.png&apos;\" />\r\n"
    "</VerticalLayout>\r\n"
    "</Container>\r\n"
    "</Window>\r\n";

std::unique_ptr<CControlUI> Build(const char* layout, FakeControlHost& host) {
    const std::string text = layout;
    CControlUI* root = CDialogBuilder().Create(reinterpret_cast<const uint8_t*>(text.data()), text.size(), &host);
    REQUIRE(root != nullptr);
    return std::unique_ptr<CControlUI>(root);
}

UIRect PosOf(CControlUI& root, const wchar_t* name) {
    CControlUI* control = root.FindControl(name);
    REQUIRE(control != nullptr);
    return control->GetPos();
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

}  // namespace

TEST_CASE("the game window's areas for client widths above and below the title bar's fixed 465 pixels") {
    struct Size {
        int32_t w, h;
    };
    for (Size size : {Size{634, 423}, Size{1286, 768}, Size{400, 300}}) {
        const int32_t W = size.w, H = size.h;
        CAPTURE(W);
        // With W below 465 the filler gets no width and the button group starts at 330.
        const int32_t group = W >= 465 ? W - 135 : 330;
        struct Area {
            const wchar_t* name;
            UIRect rect;
        };
        const Area areas[] = {
            {L"titlebar", {0, 0, W, 32}},
            {L"leftgroup", {0, 0, 330, 32}},
            {L"logo", {10, 9, 26, 25}},
            {L"titelLabel", {30, 0, 330, 32}},
            {L"filler", {330, 0, group, 32}},
            {L"buttongroup", {group, 0, group + 135, 32}},
            {L"kefubtn", {group, 0, group + 27, 27}},
            {L"refreshbtn", {group + 27, 0, group + 54, 27}},
            {L"minbtn", {group + 54, 0, group + 81, 27}},
            {L"restorebtn", {group + 81, 0, group + 108, 27}},
            {L"closebtn", {group + 108, 0, group + 135, 27}},
            {L"WebBrowser", {2, 32, W - 2, H - 2}},
            {L"bottom", {0, H - 2, W, H}},
        };
        FakeControlHost host(13);
        auto root = Build(kGameLayout, host);
        root->SetPos({0, 0, W, H});
        for (const Area& area : areas) {
            CAPTURE(Narrow(area.name));
            CHECK(PosOf(*root, area.name) == area.rect);
        }
    }
}

TEST_CASE("swapping the maximise and restore buttons leaves the other buttons in place") {
    FakeControlHost host;
    auto root = Build(kGameLayout, host);
    root->SetPos({0, 0, 634, 423});
    const UIRect restoreAt = PosOf(*root, L"restorebtn");
    const UIRect closeAt = PosOf(*root, L"closebtn");
    const UIRect minAt = PosOf(*root, L"minbtn");

    host.needUpdate = false;
    root->FindControl(L"maxbtn")->SetVisible(true);
    root->FindControl(L"restorebtn")->SetVisible(false);
    CHECK(host.needUpdate);
    root->SetPos({0, 0, 634, 423});
    CHECK(PosOf(*root, L"maxbtn") == restoreAt);
    CHECK(PosOf(*root, L"closebtn") == closeAt);
    CHECK(PosOf(*root, L"minbtn") == minAt);

    // Both visible: the group holds six buttons and the last one runs past it.
    root->FindControl(L"restorebtn")->SetVisible(true);
    root->SetPos({0, 0, 634, 423});
    CHECK(PosOf(*root, L"closebtn") == UIRect{634 - 135 + 135, 0, 634 + 27, 27});
}

TEST_CASE("the login layout's floating buttons before the window places them") {
    FakeControlHost host;
    auto root = Build(kLoginLayout, host);
    root->SetPos({0, 0, 1235, 728});
    CHECK(PosOf(*root, L"VerticalLayoutUI1") == UIRect{0, 0, 1235, 728});
    // maxwidth and maxheight do not bound floating controls; pos then width and height.
    CHECK(PosOf(*root, L"minbtn") == UIRect{0, 0, 8, 8});
    CHECK(PosOf(*root, L"closebtn") == UIRect{0, 0, 0, 0});

    RecordingRender render;
    root->DoPaint(render, {0, 0, 1235, 728});
    // The background, then minbtn's normal image; the 0 by 0 closebtn draws nothing.
    CHECK(render.Images() ==
          std::vector<std::wstring>{L"file='loginBg.png'  mask='0xffff00ff'", L"file='minimize_n.png'"});

    // The window code's placement, as the login window does it from its settings.
    CControlUI* close = root->FindControl(L"closebtn");
    close->SetFixedXY({1200, 20});
    close->SetFixedWidth(15);
    close->SetFixedHeight(15);
    root->SetPos({0, 0, 1235, 728});
    CHECK(close->GetPos() == UIRect{1200, 20, 1215, 35});
}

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
        parent.SetPos({100, 50, 300, 150});
        CHECK(child->GetPos() == c.expected);
    }
}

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
                return horizontal ? r : UIRect{r.top, r.left, r.bottom, r.right};
            };
            std::unique_ptr<CContainerUI> box(horizontal ? static_cast<CContainerUI*>(new CHorizontalLayoutUI)
                                                         : new CVerticalLayoutUI);
            box->ApplyAttributeList(swapList(c.layout).c_str());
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
    CHECK(host.fontsAsked == std::vector<int>{3, -1});  // only where no height is fixed
}

TEST_CASE("a label in a horizontal layout stretches to the full height, not to its font") {
    FakeControlHost host(13);
    CHorizontalLayoutUI row;
    row.SetHost(&host, nullptr);
    auto* label = new CLabelUI;
    row.Add(label);
    row.SetPos({0, 0, 50, 32});
    CHECK(label->GetPos() == UIRect{0, 0, 50, 32});
}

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
    row.SetPos({-2147483647 - 1, 0, 2147483647, 10});
    CHECK(stretch->GetPos().right == 2147483647);
    CHECK(stretch->GetPos().left <= stretch->GetPos().right);
}
