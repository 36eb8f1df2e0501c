/*
 * Exercises the control toolkit: CControlUI attributes and geometry, containers that own their
 * children, buttons driven by sequences of UIEvent, and painting captured by RecordingRender. Most
 * cases build controls on the stack. Some attach a FakeControlHost through SetHost, so that layout
 * requests, click notifications and the display scale can be observed. Attributes are applied as
 * text through SetAttribute, and then getters or the recorded draw calls are inspected. Children
 * passed to Add are heap objects because the container deletes them. Table-driven cases CAPTURE a
 * description so that a failing row is named.
 */
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "tests/core/fake_control_host.h"
#include "toolkit/core/button.h"
#include "toolkit/core/container.h"
#include "toolkit/core/label.h"
#include "toolkit/core/layout.h"

namespace {

using Kind = RecordingRender::Kind;

// One name and value pair in the form SetAttribute takes. Tables of these are applied in order, so
// a later pair can override an earlier one.
struct Attribute {
    const wchar_t* name;
    const wchar_t* value;
};

// Applies the pairs in list order. Order matters: for example, a later pos replaces the width set
// by an earlier width attribute.
void Apply(CControlUI& control, const std::vector<Attribute>& attributes) {
    for (const Attribute& a : attributes) control.SetAttribute(a.name, a.value);
}

// Keeps only the low byte of each wide character. It is used only to give CAPTURE a printable form
// of ASCII attribute lists.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Counts its destructions, to show who deletes whom.
struct CountedControl : CControlUI {
    // Holds a reference, so the counter must outlive every CountedControl pointing at it.
    explicit CountedControl(int& deaths) : deaths(deaths) {}
    // Counting in the destructor shows exactly when a container deletes a child.
    ~CountedControl() override { ++deaths; }
    int& deaths;
};

// Attributes applied to a plain control in `host`, and the fixed position
// and size they leave.
struct PlacementCase {
    const char* what;
    std::vector<Attribute> attributes;
    UIPoint xy;
    int32_t width, height;
};

// Each row gets a fresh stack control, so no attribute carries over between rows. With a null host
// the expected values are the written numbers; with the 150% host they are scaled.
void CheckPlacements(const std::vector<PlacementCase>& cases, IControlHost* host) {
    for (const PlacementCase& c : cases) {
        CAPTURE(c.what);
        CControlUI control;
        control.SetHost(host, nullptr);
        Apply(control, c.attributes);
        CHECK(control.GetFixedXY() == c.xy);
        CHECK(control.GetFixedWidth() == c.width);
        CHECK(control.GetFixedHeight() == c.height);
    }
}

}  // namespace

TEST_CASE("position and size attributes apply in order, ignoring negative sizes") {
    // Traces: pos -30,-20,-10,-5 puts the control at -10,-5 with width -10 - (-30) = 20 and height
    // -5 - (-20) = 15. Width " +12px" reads 12, skipping the space and sign and stopping at p,
    // while "x" reads 0. The extreme pos would need a width of 4294967295, and the expected width
    // stops at 2147483647 instead of wrapping.
    CheckPlacements({
        {"pos then width keeps the later width", {{L"pos", L"0,0,0,0"}, {L"width", L"8"}}, {0, 0}, 8, 0},
        {"width then pos keeps the pos width", {{L"width", L"8"}, {L"pos", L"0,0,3,4"}}, {0, 0}, 3, 4},
        {"inverted pos moves but keeps the sizes", {{L"width", L"7"}, {L"height", L"9"}, {L"pos", L"10,10,5,5"}}, {10, 10}, 7, 9},
        {"negative left and top take right and bottom", {{L"pos", L"-30,-20,-10,-5"}}, {-10, -5}, 20, 15},
        {"negative width and height are ignored", {{L"width", L"5"}, {L"height", L"6"}, {L"width", L"-1"}, {L"height", L"-2"}}, {0, 0}, 5, 6},
        {"width 0 makes it stretch again", {{L"width", L"5"}, {L"width", L"0"}}, {0, 0}, 0, 0},
        {"numbers are read like wtoi", {{L"width", L" +12px"}, {L"height", L"x"}}, {0, 0}, 12, 0},
        {"a short pos list reads missing numbers as 0", {{L"pos", L"4,5"}}, {4, 5}, 0, 0},
        {"extreme pos numbers do not overflow", {{L"pos", L"-2147483648,0,2147483647,0"}}, {2147483647, 0}, 2147483647, 0},
    }, nullptr);
}

TEST_CASE("limits, flags and texts from attributes") {
    CControlUI control;
    // Accepted and rejected values are mixed in one list. The unknown attribute is skipped without
    // stopping the pairs after it.
    Apply(control, {{L"maxwidth", L"28"}, {L"maxheight", L"-3"}, {L"minwidth", L"4"}, {L"minheight", L"-1"},
                    {L"float", L"true"}, {L"visible", L"True"}, {L"enabled", L"false"}, {L"name", L"minbtn"},
                    {L"text", L"hello"}, {L"padding", L"1,2,3,4"}, {L"unknownattr", L"1"}});
    CHECK(control.GetMaxWidth() == 28);
    CHECK(control.GetMaxHeight() == kDefaultMaxSize);  // negative ignored
    CHECK(control.GetMinWidth() == 4);
    // minheight -1 is rejected, which leaves the starting 0.
    CHECK(control.GetMinHeight() == 0);
    CHECK(control.IsFloat());
    CHECK_FALSE(control.IsVisible());  // only the exact text "true" is true
    CHECK_FALSE(control.IsEnabled());
    CHECK(control.GetName() == L"minbtn");
    CHECK(control.GetText() == L"hello");
    CHECK(control.GetPadding() == UIRect{1, 2, 3, 4});
}

TEST_CASE("tooltip markers become line breaks") {
    struct Case {
        const wchar_t* value;
        const wchar_t* expected;
    };
    // The marker is exactly the three characters <n> in lower case, and each one becomes a CRLF.
    // An unfinished "x<n" and an upper-case "<N>" stay as written.
    const Case cases[] = {
        {L"客服", L"客服"},
        {L"a<n>b", L"a\r\nb"},
        {L"<n><n>", L"\r\n\r\n"},
        {L"x<n", L"x<n"},
        {L"<N>", L"<N>"},
    };
    for (const Case& c : cases) {
        CControlUI control;
        control.SetAttribute(L"tooltip", c.value);
        CHECK(control.GetToolTip() == c.expected);
    }
}

TEST_CASE("attribute lists apply items until the first that does not fit") {
    struct Case {
        const wchar_t* list;
        int32_t width, height;
    };
    const Case cases[] = {
        {L"width=\"10\" height=\"20\"", 10, 20},
        {L"width=\"10\" height=\"20\" ", 10, 20},
        {L"width=\"10\"  height=\"20\"", 10, 0},   // two spaces
        {L"width=\"10\"height=\"20\"", 10, 0},     // no space
        {L"width=\"10\"\theight=\"20\"", 10, 0},   // a tab is not the separator
        {L"width=10 height=\"20\"", 0, 0},         // unquoted value
        {L"width=\"10 height=\"20\"", 10, 0},      // value "10 height=" reads as 10; then 20" does not fit
        {L"width=\"10", 0, 0},                     // unterminated value
        {L"=\"5\" height=\"20\"", 0, 0},           // no name
        {L"", 0, 0},
    };
    for (const Case& c : cases) {
        CAPTURE(Narrow(c.list));
        CControlUI control;
        // Pairs are applied one at a time, so a width applied before a malformed pair is kept even
        // though reading stops there.
        control.ApplyAttributeList(c.list);
        CHECK(control.GetFixedWidth() == c.width);
        CHECK(control.GetFixedHeight() == c.height);
    }
}

TEST_CASE("changes that move controls ask the window for a layout pass; text does not") {
    struct Case {
        const char* what;
        void (*change)(CControlUI&);
        bool needsLayout;
    };
    // A negative width is ignored and setting visible to its current value changes nothing, so
    // neither requests a layout pass. Text and images leave needUpdate false as well.
    const Case cases[] = {
        {"fixed xy", [](CControlUI& c) { c.SetFixedXY({1, 2}); }, true},
        {"fixed width", [](CControlUI& c) { c.SetFixedWidth(3); }, true},
        {"fixed height", [](CControlUI& c) { c.SetFixedHeight(3); }, true},
        {"float", [](CControlUI& c) { c.SetFloat(true); }, true},
        {"visible", [](CControlUI& c) { c.SetVisible(false); }, true},
        {"negative width", [](CControlUI& c) { c.SetFixedWidth(-3); }, false},
        {"same visibility", [](CControlUI& c) { c.SetVisible(true); }, false},
        {"text", [](CControlUI& c) { c.SetText(L"x"); }, false},
        {"background image", [](CControlUI& c) { c.SetBkImage(L"a.png"); }, false},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        // Each row gets a fresh host, so needUpdate reflects only that row's single change.
        FakeControlHost host;
        CControlUI control;
        control.SetHost(&host, nullptr);
        c.change(control);
        CHECK(host.needUpdate == c.needsLayout);
    }
}

TEST_CASE("containers own their children and delete them") {
    int deaths = 0;
    {
        CVerticalLayoutUI box;
        // Both children are heap objects handed to the box, which then owns them.
        auto* kept = new CountedControl(deaths);
        auto* removed = new CountedControl(deaths);
        REQUIRE(box.Add(kept));
        REQUIRE(box.Add(removed));
        // Adding nullptr is refused and leaves the count unchanged.
        CHECK_FALSE(box.Add(nullptr));
        CHECK(box.GetCount() == 2);
        CHECK(kept->GetParent() == &box);
        // Remove deletes the child at once, so deaths is already 1 and `removed` must not be used
        // after this line.
        CHECK(box.Remove(removed));
        CHECK(deaths == 1);
        CountedControl stranger(deaths);
        // A control that is not a child is refused and not deleted. It dies at the end of the
        // block as an ordinary stack object.
        CHECK_FALSE(box.Remove(&stranger));
        CHECK(deaths == 1);
    }
    CHECK(deaths == 3);  // the container's child and the stack stranger
}

TEST_CASE("a container keeps any number of children in order through adds and removals") {
    // Few children are held inside the container, more in a list of their
    // own; the counts cross that boundary both ways.
    for (const int count : {1, 7, 8, 9, 17, 40}) {
        CAPTURE(count);
        int deaths = 0;
        {
            CContainerUI box;
            std::vector<CControlUI*> expected;
            for (int i = 0; i < count; ++i) {
                auto* child = new CountedControl(deaths);
                child->SetName(std::to_wstring(i).c_str());
                REQUIRE(box.Add(child));
                expected.push_back(child);
            }
            // Remove the first, then one from the middle and the last of those left.
            auto removeAt = [&](size_t at) {
                CHECK(box.Remove(expected[at]));
                expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at));
            };
            removeAt(0);
            // For count 1 the box is empty after the first removal, so both guards skip.
            if (!expected.empty()) removeAt(expected.size() / 2);
            if (!expected.empty()) removeAt(expected.size() - 1);
            // One put in at the front and one in the middle, where a panel
            // takes the place of a control it replaces.
            auto* front = new CountedControl(deaths);
            REQUIRE(box.AddAt(front, 0));
            expected.insert(expected.begin(), front);
            auto* middle = new CountedControl(deaths);
            // For count 1, expected holds only front here, so middleAt is 0 and middle goes in
            // ahead of front. For count 9 the six left plus front make 7, and middleAt is 3.
            const int middleAt = static_cast<int>(expected.size() / 2);
            REQUIRE(box.AddAt(middle, middleAt));
            expected.insert(expected.begin() + middleAt, middle);
            CHECK(box.GetItemIndex(middle) == middleAt);
            auto* late = new CountedControl(deaths);
            REQUIRE(box.Add(late));
            expected.push_back(late);
            REQUIRE(box.GetCount() == static_cast<int>(expected.size()));
            for (size_t i = 0; i < expected.size(); ++i) CHECK(box.GetItemAt(static_cast<int>(i)) == expected[i]);
            CHECK(box.GetItemIndex(late) == static_cast<int>(expected.size()) - 1);
            // One past the last index returns nullptr.
            CHECK(box.GetItemAt(static_cast<int>(expected.size())) == nullptr);
            // A plain container gives every child its whole rectangle: the
            // last added lies on top and is found first.
            box.SetPos({0, 0, 10, 10});
            CHECK(box.FindControlAt({5, 5}) == late);
            // Three controls were added after the first count, and each removed child was deleted
            // by Remove. The removed ones therefore number count + 3 - expected.size(); for count
            // 40 that is 40 + 3 - 40 = 3.
            CHECK(deaths == count - static_cast<int>(expected.size()) + 3);
        }
        // Destroying the box deletes every remaining child, so all count + 3 controls created are
        // now gone.
        CHECK(deaths == count + 3);
    }
}

TEST_CASE("adding a child gives it the container's window; joining a window reaches the whole subtree") {
    FakeControlHost host;
    CContainerUI outer;
    auto* inner = new CHorizontalLayoutUI;
    auto* leaf = new CLabelUI;
    // The children join before outer has a host, so there is no host to hand down yet.
    inner->Add(leaf);
    outer.Add(inner);
    CHECK(leaf->GetHost() == nullptr);
    // Setting the host on the top container passes it to inner, and through inner to leaf.
    outer.SetHost(&host, nullptr);
    CHECK(inner->GetHost() == &host);
    CHECK(leaf->GetHost() == &host);
    CHECK(leaf->GetParent() == inner);
    auto* late = new CButtonUI;
    // A child added after the host is set receives it at once.
    inner->Add(late);
    CHECK(late->GetHost() == &host);
}

TEST_CASE("finding controls by name and by point") {
    CContainerUI root;
    auto* row = new CHorizontalLayoutUI;
    auto* label = new CLabelUI;
    auto* button = new CButtonUI;
    auto* hidden = new CButtonUI;
    auto* deaf = new CLabelUI;
    row->SetName(L"row");
    label->SetName(L"title");
    button->SetName(L"close");
    hidden->SetName(L"hidden");
    deaf->SetName(L"deaf");
    root.Add(row);
    row->Add(label);
    row->Add(button);
    row->Add(hidden);
    row->Add(deaf);
    // Positions are set by hand on each control, and no layout pass runs in this test.
    root.SetPos({0, 0, 100, 40});
    row->SetPos({0, 0, 100, 40});
    label->SetPos({0, 0, 60, 40});
    button->SetPos({60, 0, 100, 30});
    hidden->SetPos({60, 0, 100, 30});  // over the button, but invisible
    hidden->SetVisible(false);
    deaf->SetPos({0, 0, 10, 10});      // over the label, but ignores the mouse
    deaf->SetAttribute(L"mouse", L"false");

    CHECK(root.FindControl(L"close") == button);
    CHECK(root.FindControl(L"row") == row);
    CHECK(root.FindControl(L"Close") == nullptr);  // names are compared exactly
    CHECK(root.FindControl(L"hidden") == hidden);  // by name even when invisible

    struct Case {
        UIPoint point;
        CControlUI* expected;
    };
    // Worked points: (5,5) also lies in deaf, but deaf ignores the mouse, so the label under it is
    // found. (70,10) finds the button because hidden, lying over it, is invisible. (70,35) is
    // below the button's bottom of 30 but still inside row. (100,10) sits on root's right edge and
    // (-1,0) lies left of it; both are outside.
    const Case cases[] = {
        {{10, 10}, label},      {{5, 5}, label},   {{70, 10}, button}, {{99, 29}, button},
        {{70, 35}, row},        {{100, 10}, nullptr}, {{-1, 0}, nullptr},
    };
    for (const Case& c : cases) {
        CAPTURE(c.point.x);
        CAPTURE(c.point.y);
        CHECK(root.FindControlAt(c.point) == c.expected);
    }
    // With mousechild off, the row itself answers for points over its children.
    row->SetAttribute(L"mousechild", L"false");
    CHECK(root.FindControlAt({70, 10}) == row);
    // An invisible row is skipped along with its children, so the point falls through to root.
    row->SetVisible(false);
    CHECK(root.FindControlAt({70, 10}) == &root);
}

TEST_CASE("button states follow the pointer and a release inside clicks") {
    // Each Ev stands for one UIEvent type. In and Out choose a point inside the button at 15,15 or
    // outside it at 50,50; Leave always uses the outside point.
    enum Ev { Enter, Leave, MoveIn, MoveOut, DownIn, DownOut, UpIn, UpOut };
    struct Case {
        const char* what;
        std::vector<Ev> events;
        bool hot, pushed;
        size_t clicks;
    };
    // A press made inside, then a leave and a release outside, gives no click. Leaving and coming
    // back before a release inside still clicks, so the press survives a Leave. A release with no
    // press before it, or a second release, never clicks.
    const Case cases[] = {
        {"enter makes it hot", {Enter}, true, false, 0},
        {"leave ends hot", {Enter, Leave}, false, false, 0},
        {"press inside pushes", {Enter, DownIn}, true, true, 0},
        {"press and release inside clicks", {Enter, DownIn, UpIn}, true, false, 1},
        {"moving out while pressed releases the look", {Enter, DownIn, MoveOut}, false, false, 0},
        {"moving back in pushes again", {Enter, DownIn, MoveOut, MoveIn}, true, true, 0},
        {"leave while pressed, release outside: no click", {Enter, DownIn, Leave, UpOut}, false, false, 0},
        {"leave and come back, release inside: click", {Enter, DownIn, Leave, Enter, UpIn}, true, false, 1},
        {"press outside does nothing", {DownOut, UpIn}, false, false, 0},
        {"release without a press does not click", {Enter, UpIn}, true, false, 0},
        {"a second release does not click twice", {Enter, DownIn, UpIn, UpIn}, true, false, 1},
        {"two full presses click twice", {Enter, DownIn, UpIn, DownIn, UpIn}, true, false, 2},
        {"move alone sets hot by the point", {MoveIn}, true, false, 0},
    };
    const UIPoint inside{15, 15}, outside{50, 50};
    for (const Case& c : cases) {
        CAPTURE(c.what);
        FakeControlHost host;
        CButtonUI button;
        button.SetHost(&host, nullptr);
        button.SetPos({10, 10, 30, 30});
        for (Ev e : c.events) {
            UIEvent event;
            switch (e) {
            case Enter: event.type = UIEventType::MouseEnter; event.point = inside; break;
            case Leave: event.type = UIEventType::MouseLeave; event.point = outside; break;
            case MoveIn: event.type = UIEventType::MouseMove; event.point = inside; break;
            case MoveOut: event.type = UIEventType::MouseMove; event.point = outside; break;
            case DownIn: event.type = UIEventType::ButtonDown; event.point = inside; break;
            case DownOut: event.type = UIEventType::ButtonDown; event.point = outside; break;
            case UpIn: event.type = UIEventType::ButtonUp; event.point = inside; break;
            case UpOut: event.type = UIEventType::ButtonUp; event.point = outside; break;
            }
            button.DoEvent(event);
        }
        CHECK(button.IsHot() == c.hot);
        CHECK(button.IsPushed() == c.pushed);
        // Clicks reach the host as notifications. REQUIRE ends the case before the loop if the
        // count is wrong.
        REQUIRE(host.notifications.size() == c.clicks);
        for (const auto& n : host.notifications) {
            CHECK(n.first == &button);
            CHECK(n.second == L"click");
        }
    }
}

TEST_CASE("space and return click a focused button only") {
    struct Case {
        bool focused;
        uint32_t key;
        bool enabled;
        size_t clicks;
    };
    // Only space and return click, and only when the button received SetFocus first and is
    // enabled; 'A' is an ordinary key code.
    const Case cases[] = {
        {true, UIKey::kSpace, true, 1},  {true, UIKey::kReturn, true, 1}, {true, 'A', true, 0},
        {false, UIKey::kSpace, true, 0}, {true, UIKey::kSpace, false, 0},
    };
    for (const Case& c : cases) {
        FakeControlHost host;
        CButtonUI button;
        button.SetHost(&host, nullptr);
        button.SetEnabled(c.enabled);
        // The third brace value is the key code, the same field KeyDown reads on the next line.
        if (c.focused) button.DoEvent({UIEventType::SetFocus, {}, 0});
        button.DoEvent({UIEventType::KeyDown, {}, c.key});
        CHECK(host.notifications.size() == c.clicks);
    }
}

TEST_CASE("a disabled button neither lights up nor clicks, and losing focus ends keyboard clicks") {
    FakeControlHost host;
    CButtonUI button;
    button.SetHost(&host, nullptr);
    button.SetPos({0, 0, 10, 10});
    button.DoEvent({UIEventType::MouseEnter, {5, 5}, 0});
    button.DoEvent({UIEventType::ButtonDown, {5, 5}, 0});
    // Disabling a button that is hot and pressed clears both states at once.
    button.SetEnabled(false);
    CHECK_FALSE(button.IsHot());
    CHECK_FALSE(button.IsPushed());
    // Neither a release nor a fresh enter has any effect while the button is disabled.
    button.DoEvent({UIEventType::ButtonUp, {5, 5}, 0});
    button.DoEvent({UIEventType::MouseEnter, {5, 5}, 0});
    CHECK_FALSE(button.IsHot());
    CHECK(host.notifications.empty());

    button.SetEnabled(true);
    button.DoEvent({UIEventType::SetFocus, {}, 0});
    // KillFocus after SetFocus ends the focus, so the following return key is ignored.
    button.DoEvent({UIEventType::KillFocus, {}, 0});
    button.DoEvent({UIEventType::KeyDown, {}, UIKey::kReturn});
    CHECK(host.notifications.empty());
}

TEST_CASE("a button asks for the hand cursor, other controls for the arrow") {
    CButtonUI button;
    CLabelUI label;
    CContainerUI box;
    CHECK(button.GetCursor() == UICursor::Hand);
    CHECK(label.GetCursor() == UICursor::Arrow);
    CHECK(box.GetCursor() == UICursor::Arrow);
}

TEST_CASE("painting order: background colour, background image, state image, text, border") {
    CButtonUI button;
    // The attributes are listed in a mixed order, showing that painting order does not follow
    // attribute order.
    Apply(button, {{L"bordersize", L"1"}, {L"bordercolor", L"#FF00FF00"}, {L"text", L"Go"},
                   {L"normalimage", L"n.png"}, {L"bkimage", L"bk.png"}, {L"bkcolor", L"#FF112233"},
                   {L"foreimage", L"fore.png"}});
    button.SetPos({10, 10, 40, 30});
    RecordingRender render;
    // The paint area covers only x 0 to 20, which cuts the control's 10 to 40 down to 10 to 20.
    button.DoPaint(render, {0, 0, 20, 100});
    // In order: the bkcolor fill, bkimage, the normal image, the fore image, the text, then the
    // border.
    REQUIRE(render.Kinds() == std::vector<Kind>{Kind::Fill, Kind::Image, Kind::Image, Kind::Image, Kind::Text, Kind::Border});
    CHECK(render.Images() == std::vector<std::wstring>{L"bk.png", L"n.png", L"fore.png"});
    const auto& calls = render.calls;
    CHECK(calls[0].color == 0xFF112233u);
    CHECK(calls[0].rect == UIRect{10, 10, 20, 30});  // fill clipped to the paint area
    CHECK(calls[1].rect == UIRect{10, 10, 40, 30});  // images get the whole control...
    CHECK(calls[1].extra == UIRect{10, 10, 20, 30}); // ...and the part to paint
    CHECK(calls[4].text == L"Go");
    CHECK(calls[5].color == 0xFF00FF00u);
    // extra holds the border width of each side, all 1 from bordersize.
    CHECK(calls[5].extra == UIRect{1, 1, 1, 1});
    CHECK(render.modifiers.empty());
}

TEST_CASE("nothing is painted for an invisible control, an empty one or one outside the paint area") {
    struct Case {
        const char* what;
        UIRect pos;
        bool visible;
        UIRect paintArea;
    };
    // In the outside row the paint area starts at x 10, exactly the control's right edge, so
    // touching edges do not overlap.
    const Case cases[] = {
        {"invisible", {0, 0, 10, 10}, false, {0, 0, 100, 100}},
        {"0 by 0", {0, 0, 0, 0}, true, {0, 0, 100, 100}},
        {"outside", {0, 0, 10, 10}, true, {10, 0, 100, 100}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        CContainerUI box;
        auto* button = new CButtonUI;
        box.Add(button);
        Apply(box, {{L"bkcolor", L"#FF000001"}});
        Apply(*button, {{L"bkcolor", L"#FF000002"}, {L"normalimage", L"n.png"}, {L"text", L"x"}});
        box.SetPos(c.pos);
        button->SetPos(c.pos);
        box.SetVisible(c.visible);
        RecordingRender render;
        box.DoPaint(render, c.paintArea);
        // Neither the box's fill nor the child's fill, image or text is recorded.
        CHECK(render.calls.empty());
    }
}

TEST_CASE("children are painted after their container and clipped to it") {
    CContainerUI box;
    auto* child = new CControlUI;
    box.Add(child);
    box.SetBkColor(0xFF000001);
    child->SetBkColor(0xFF000002);
    box.SetPos({0, 0, 50, 50});
    child->SetPos({40, 40, 80, 80});
    RecordingRender render;
    box.DoPaint(render, {0, 0, 100, 100});
    REQUIRE(render.calls.size() == 2);
    CHECK(render.calls[0].color == 0xFF000001u);
    CHECK(render.calls[1].color == 0xFF000002u);
    // The child's 40,40,80,80 is cut to the box's 0,0,50,50, giving 40,40,50,50.
    CHECK(render.calls[1].rect == UIRect{40, 40, 50, 50});
}

TEST_CASE("the state picks the button image; a state without one shows the normal image") {
    enum State { Normal, Hot, Pushed, Focused, Disabled, HotFocused };
    struct Case {
        const char* what;
        std::vector<Attribute> attributes;
        State state;
        std::vector<std::wstring> images;
        uint32_t fill;   // hot background colour filled, 0 for none
    };
    const std::vector<Attribute> all{{L"normalimage", L"n"}, {L"hotimage", L"h"}, {L"pushedimage", L"p"},
                                     {L"focusedimage", L"f"}, {L"disabledimage", L"d"}};
    // hotbkcolor is filled only when the button is hot and has no hot image. A state with no image
    // of its own falls back to normalimage, and hotforeimage replaces foreimage while hot. The
    // fill column holds the last Fill colour recorded, or 0 when none was recorded.
    const Case cases[] = {
        {"normal", all, Normal, {L"n"}, 0},
        {"hot", all, Hot, {L"h"}, 0},
        {"pushed", all, Pushed, {L"p"}, 0},
        {"focused", all, Focused, {L"f"}, 0},
        {"disabled", all, Disabled, {L"d"}, 0},
        {"hot beats focused", all, HotFocused, {L"h"}, 0},
        {"pushed without image", {{L"normalimage", L"n"}, {L"hotimage", L"h"}}, Pushed, {L"n"}, 0},
        {"disabled without image", {{L"normalimage", L"n"}}, Disabled, {L"n"}, 0},
        {"focused without image", {{L"normalimage", L"n"}, {L"hotimage", L"h"}}, Focused, {L"n"}, 0},
        {"hot without image, with hot colour", {{L"normalimage", L"n"}, {L"hotbkcolor", L"#FF0000AA"}}, Hot, {}, 0xFF0000AAu},
        {"hot with image ignores hot colour", {{L"hotimage", L"h"}, {L"hotbkcolor", L"#FF0000AA"}}, Hot, {L"h"}, 0},
        {"hot colour only when hot", {{L"normalimage", L"n"}, {L"hotbkcolor", L"#FF0000AA"}}, Normal, {L"n"}, 0},
        {"no images at all", {}, Hot, {}, 0},
        {"fore image over the state image", {{L"normalimage", L"n"}, {L"foreimage", L"fo"}, {L"hotforeimage", L"hf"}}, Normal, {L"n", L"fo"}, 0},
        {"hot fore image when hot", {{L"normalimage", L"n"}, {L"foreimage", L"fo"}, {L"hotforeimage", L"hf"}}, Hot, {L"n", L"hf"}, 0},
        {"fore image when hot without hot fore", {{L"hotimage", L"h"}, {L"foreimage", L"fo"}}, Hot, {L"h", L"fo"}, 0},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        CButtonUI button;
        Apply(button, c.attributes);
        button.SetPos({0, 0, 20, 20});
        const bool hot = c.state == Hot || c.state == HotFocused;
        const bool pushed = c.state == Pushed;
        // Pushed needs the pointer inside first, so the pushed case enters before the press, as in
        // the event test.
        if (hot || pushed) button.DoEvent({UIEventType::MouseEnter, {5, 5}, 0});
        if (pushed) button.DoEvent({UIEventType::ButtonDown, {5, 5}, 0});
        if (c.state == Focused || c.state == HotFocused) button.DoEvent({UIEventType::SetFocus, {}, 0});
        if (c.state == Disabled) button.SetEnabled(false);
        RecordingRender render;
        button.DoPaint(render, {0, 0, 20, 20});
        CHECK(render.Images() == c.images);
        uint32_t fill = 0;
        for (const auto& call : render.calls) {
            if (call.kind == Kind::Fill) fill = call.color;
        }
        CHECK(fill == c.fill);
    }
}

TEST_CASE("button images keep their latest values through many replacements") {
    // Replacements leave old texts behind in the button until they are
    // cleared away; whatever the order, each image paints its latest value.
    CButtonUI button;
    button.SetPos({0, 0, 20, 20});
    std::wstring normal, hot, fore;
    // Checks run at i = 49, 99, and so on up to 299. At 49 the last hot set happened at 48, an
    // even number, so hot is h48. At 99 the last set was at 99, an odd number, so hot is empty and
    // the normal image shows. tail varies text lengths from 0 to 36 characters.
    for (int i = 0; i < 300; ++i) {
        const std::wstring tail(static_cast<size_t>(i % 37), L'x');
        normal = L"n" + std::to_wstring(i) + tail;
        button.SetAttribute(L"normalimage", normal.c_str());
        if (i % 3 == 0) {
            hot = i % 2 ? L"" : L"h" + std::to_wstring(i);
            button.SetAttribute(L"hotimage", hot.c_str());
        }
        if (i % 7 == 0) {
            fore = L"f" + std::to_wstring(i) + tail + tail;
            button.SetAttribute(L"foreimage", fore.c_str());
        }
        if (i % 50 != 49) continue;
        CAPTURE(i);
        RecordingRender normalPaint;
        button.DoPaint(normalPaint, {0, 0, 20, 20});
        CHECK(normalPaint.Images() == std::vector<std::wstring>{normal, fore});
        button.DoEvent({UIEventType::MouseEnter, {5, 5}, 0});
        RecordingRender hotPaint;
        button.DoPaint(hotPaint, {0, 0, 20, 20});
        // A hot image set to "" is removed: the normal image shows instead.
        CHECK(hotPaint.Images() == std::vector<std::wstring>{hot.empty() ? normal : hot, fore});
        // MouseLeave clears hot, so the next round's normal paint shows the normal state.
        button.DoEvent({UIEventType::MouseLeave, {50, 50}, 0});
    }
}

TEST_CASE("label text colours: 0 means the default, the alpha byte is passed through") {
    struct Case {
        const char* what;
        std::vector<Attribute> attributes;
        bool enabled;
        uint32_t color;
    };
    // A textcolor of 0 falls back to opaque black, but a non-zero colour with alpha 0 is passed on
    // as written. Disabled text uses 0xFFA7A6AA, ignoring textcolor, unless disabledtextcolor is
    // set.
    const Case cases[] = {
        {"no colour", {}, true, 0xFF000000u},
        {"explicit 0", {{L"textcolor", L"#00000000"}}, true, 0xFF000000u},
        {"alpha 0 is kept", {{L"textcolor", L"#00FFFBF0"}}, true, 0x00FFFBF0u},
        {"0x prefix", {{L"textcolor", L"0xFF123456"}}, true, 0xFF123456u},
        {"disabled default", {{L"textcolor", L"#FF123456"}}, false, 0xFFA7A6AAu},
        {"disabled colour", {{L"disabledtextcolor", L"#FF654321"}}, false, 0xFF654321u},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        CLabelUI label;
        Apply(label, c.attributes);
        label.SetText(L"t");
        label.SetEnabled(c.enabled);
        label.SetPos({0, 0, 50, 20});
        RecordingRender render;
        label.DoPaint(render, {0, 0, 50, 20});
        // Exactly one call, because a label with no background, image or border draws only its
        // text.
        REQUIRE(render.calls.size() == 1);
        CHECK(render.calls[0].color == c.color);
    }
}

TEST_CASE("button text colours follow its state") {
    CButtonUI button;
    Apply(button, {{L"text", L"t"}, {L"textcolor", L"#FF000001"}, {L"hottextcolor", L"#FF000002"},
                   {L"pushedtextcolor", L"#FF000003"}});
    button.SetPos({0, 0, 20, 20});
    auto textColor = [&button]() {
        RecordingRender render;
        button.DoPaint(render, {0, 0, 20, 20});
        // The text call is the last one, since no border is set.
        return render.calls.back().color;
    };
    CHECK(textColor() == 0xFF000001u);
    button.DoEvent({UIEventType::MouseEnter, {5, 5}, 0});
    CHECK(textColor() == 0xFF000002u);
    button.DoEvent({UIEventType::ButtonDown, {5, 5}, 0});
    CHECK(textColor() == 0xFF000003u);
}

TEST_CASE("align words change the starting text style in their fixed order") {
    using namespace UITextStyle;
    struct Case {
        const wchar_t* align;
        bool button;
        uint32_t style;
    };
    // A label starts at kVCenter and a button at kCenter | kVCenter; an absent align, or an empty
    // one on a button, keeps that start.
    const Case cases[] = {
        {nullptr, false, kVCenter},
        {nullptr, true, kCenter | kVCenter},
        {L"left", false, kLeft},
        {L"left", true, kLeft},
        {L"center", false, kCenter | kVCenter},
        {L"center", true, kCenter | kVCenter},
        {L"right", false, kRight},
        {L"top", true, kCenter},
        {L"bottom", false, kBottom},
        {L"vcenter", false, kCenter | kVCenter},     // "vcenter" holds "center" too
        {L"right vcenter", false, kRight | kCenter | kVCenter},  // vcenter comes after right and centres again
        {L"left bottom", true, kBottom},
        {L"bottom top", false, kBottom},               // top is applied before bottom, so bottom stays
        {L"right,bottom", false, kRight | kBottom},
        {L"Center", false, kVCenter},                  // words are matched case and all
        {L"", true, kCenter | kVCenter},
    };
    for (const Case& c : cases) {
        CAPTURE(c.button);
        CLabelUI label;
        CButtonUI button;
        CLabelUI& target = c.button ? button : label;
        if (c.align) target.SetAttribute(L"align", c.align);
        target.SetAttribute(L"text", L"x");
        target.SetPos({0, 0, 10, 10});
        RecordingRender render;
        target.DoPaint(render, {0, 0, 10, 10});
        REQUIRE(render.calls.size() == 1);
        // Text is always one line without prefix processing.
        CHECK(render.calls[0].style == (c.style | kSingleLine | kNoPrefix));
    }
}

TEST_CASE("label text: font index, text padding, end ellipsis; empty text draws nothing") {
    CLabelUI label;
    // textpadding 2,3,4,5 shrinks 10,10,60,40 to 12,13,56,35, taking 4 off the right and 5 off the
    // bottom.
    Apply(label, {{L"font", L"2"}, {L"textpadding", L"2,3,4,5"}, {L"endellipsis", L"true"}, {L"text", L"abc"}});
    label.SetPos({10, 10, 60, 40});
    RecordingRender render;
    label.DoPaint(render, {0, 0, 100, 100});
    REQUIRE(render.calls.size() == 1);
    CHECK(render.calls[0].font == 2);
    CHECK(render.calls[0].rect == UIRect{12, 13, 56, 35});
    CHECK((render.calls[0].style & UITextStyle::kEndEllipsis) != 0);

    label.SetText(L"");
    RecordingRender empty;
    label.DoPaint(empty, {0, 0, 100, 100});
    CHECK(empty.calls.empty());
    // A label with no font attribute reports font index -1.
    CLabelUI plain;
    CHECK(plain.GetFont() == -1);
}

TEST_CASE("a border needs a colour and a width; focus swaps its colour") {
    CControlUI control;
    control.SetPos({0, 0, 10, 10});
    auto borders = [&control]() {
        RecordingRender render;
        control.DoPaint(render, {0, 0, 10, 10});
        std::vector<RecordingRender::Call> out;
        for (const auto& call : render.calls) {
            if (call.kind == Kind::Border) out.push_back(call);
        }
        return out;
    };
    control.SetAttribute(L"bordersize", L"2");
    // A border width alone draws nothing until a colour is set.
    CHECK(borders().empty());
    control.SetAttribute(L"bordercolor", L"#FF0000FF");
    control.SetAttribute(L"focusbordercolor", L"#FFFF0000");
    // Zeroing only the left side leaves widths 0,2,2,2, still drawn as a single border call.
    control.SetAttribute(L"leftbordersize", L"0");
    auto drawn = borders();
    REQUIRE(drawn.size() == 1);
    CHECK(drawn[0].extra == UIRect{0, 2, 2, 2});
    CHECK(drawn[0].color == 0xFF0000FFu);
    // Focus swaps in focusbordercolor for the same border.
    control.DoEvent({UIEventType::SetFocus, {}, 0});
    CHECK(borders().at(0).color == 0xFFFF0000u);
}

TEST_CASE("class names and interfaces") {
    CControlUI control;
    CContainerUI container;
    CVerticalLayoutUI vertical;
    CHorizontalLayoutUI horizontal;
    CLabelUI label;
    CButtonUI button;
    struct Case {
        CControlUI* control;
        const wchar_t* className;
        const wchar_t* kind;
        bool container;
    };
    // kind is a name GetInterface answers to. Each control also answers "Control", and only the
    // three container classes return non-null from AsContainer.
    const Case cases[] = {
        {&control, L"ControlUI", L"Control", false},
        {&container, L"ContainerUI", L"Container", true},
        {&vertical, L"VerticalLayoutUI", L"VerticalLayout", true},
        {&horizontal, L"HorizontalLayoutUI", L"HorizontalLayout", true},
        {&label, L"LabelUI", L"Label", false},
        {&button, L"ButtonUI", L"Button", false},
    };
    for (const Case& c : cases) {
        CHECK(std::wstring(c.control->GetClass()) == c.className);
        CHECK(c.control->GetInterface(c.kind) == c.control);
        CHECK(c.control->GetInterface(L"Control") == c.control);
        CHECK((c.control->AsContainer() != nullptr) == c.container);
    }
    // A button also answers as a Label, but not the reverse. The vertical and horizontal layouts
    // do not answer for each other.
    CHECK(button.GetInterface(L"Label") == &button);
    CHECK(label.GetInterface(L"Button") == nullptr);
    CHECK(vertical.GetInterface(L"HorizontalLayout") == nullptr);
}

TEST_CASE("lengths in attributes are 96-DPI pixels, scaled as they are applied") {
    // Each geometric attribute at 150%, and what it sets; colours, flags and
    // texts are not lengths and stay as written.
    FakeControlHost host(20, UIScale(144));
    // Traces at 1.5: width 27 gives 40.5, rounded to 41. pos -30,-20,-10,-5 becomes
    // -45,-30,-15,-7.5; -7.5 rounds to -8, so x,y is -15,-8, the width is 30 and the height is -8
    // - (-30) = 22. Width 5 gives 7.5, rounded to 8.
    CheckPlacements({
        {"width and height", {{L"width", L"27"}, {L"height", L"32"}}, {0, 0}, 41, 48},
        {"pos scales its edges", {{L"pos", L"1057,224,1072,239"}}, {1586, 336}, 22, 23},
        {"pos from the right and bottom", {{L"pos", L"-30,-20,-10,-5"}}, {-15, -8}, 30, 22},
        {"negative sizes are still ignored", {{L"width", L"5"}, {L"width", L"-1"}}, {0, 0}, 8, 0},
    }, &host);

    CHorizontalLayoutUI box;
    box.SetHost(&host, nullptr);
    Apply(box, {{L"minwidth", L"10"}, {L"minheight", L"3"}, {L"maxwidth", L"28"}, {L"maxheight", L"26"},
                {L"padding", L"1,2,3,4"}, {L"inset", L"4,4,6,6"}, {L"childpadding", L"5"},
                {L"bordersize", L"1"}, {L"leftbordersize", L"3"}, {L"bkcolor", L"#FF102030"}});
    // Each length is multiplied by 1.5 and halves round away from zero. inset 4,4,6,6 gives
    // 6,6,9,9, and childpadding 5 gives 8. bordersize 1 gives 2 on every side, then leftbordersize
    // 3 gives the left side 5.
    CHECK(box.GetMinWidth() == 15);
    CHECK(box.GetMinHeight() == 5);      // 4.5 rounds away from zero
    CHECK(box.GetMaxWidth() == 42);
    CHECK(box.GetMaxHeight() == 39);
    CHECK(box.GetPadding() == UIRect{2, 3, 5, 6});
    CHECK(box.GetInset() == UIRect{6, 6, 9, 9});
    CHECK(box.GetChildPadding() == 8);
    CHECK(box.GetBorderWidths() == UIRect{5, 2, 2, 2});
    CHECK(box.GetBkColor() == 0xFF102030u);
    // Confirms that the written maxwidth replaced the default.
    CHECK(box.GetMaxWidth() != kDefaultMaxSize);

    CLabelUI label;
    label.SetHost(&host, nullptr);
    Apply(label, {{L"textpadding", L"2,0,2,0"}, {L"text", L"27"}});
    label.SetPos(UIRect{0, 0, 100, 30});
    RecordingRender render;
    label.DoPaint(render, UIRect{0, 0, 100, 30});
    REQUIRE(render.calls.size() == 1);
    // textpadding 2,0,2,0 scales to 3,0,3,0, narrowing 0 to 100 down to 3 to 97. The text "27" is
    // not a length and stays as written.
    CHECK(render.calls[0].rect == UIRect{3, 0, 97, 30});
    CHECK(render.calls[0].text == L"27");
    // Without a fixed height a label asks for its (already scaled) font
    // height and its 4-pixel margin at 150%.
    CHECK(label.EstimateSize(UISize{100, 100}).cy == 20 + 6);
}
