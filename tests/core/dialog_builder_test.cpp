/*
 * Drives CDialogBuilder over layout markup passed as a byte buffer with an explicit length, and
 * checks both the control tree it returns and what it reports to the IControlHost, which
 * FakeControlHost records as fonts, images, default attribute lists, window attributes and factory
 * requests. Resources are read only from the root element's direct children and go to the host in
 * document order. Controls are built depth-first: each element's children are built and added
 * before it takes its attributes, and a default list for its element name is applied before its
 * own attributes. The cases also cover CreatePart, the size and nesting limits, a missing host and
 * a build started during another build.
 */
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

// Most cases want only the root, so parent defaults to nullptr and the returned root is owned by
// the unique_ptr; the one case with a parent calls Create directly.
std::unique_ptr<CControlUI> Build(const std::string& text, IControlHost* host, CContainerUI* parent = nullptr) {
    return std::unique_ptr<CControlUI>(
        CDialogBuilder().Create(reinterpret_cast<const uint8_t*>(text.data()), text.size(), host, parent));
}

// A container made by the window's factory that logs every attribute it is
// given, to show the order in which the builder works.
struct LoggingContainer : CContainerUI {
    // The log is held by reference, so the vector must outlive the container; each case declares
    // it before building.
    LoggingContainer(std::vector<std::wstring>& log) : log(log) {}
    // Records "name=value" and then forwards to the base class, so the attributes still take
    // effect: the name and text read back later come through here.
    void SetAttribute(const wchar_t* name, const wchar_t* value) override {
        log.push_back(std::wstring(name) + L"=" + value);
        CContainerUI::SetAttribute(name, value);
    }
    std::vector<std::wstring>& log;
};

}  // namespace

// Root-level Font elements reach the host in document order; the one with no name attribute and
// the one nested inside a Control are dropped, which leaves the four fonts A, "", B and C.
TEST_CASE("fonts: document order, 12 pixels without size, no index without a name, an index for an empty one") {
    FakeControlHost host;
    auto root = Build(
        "<Window>"
        "<Font name=\"A\" />"
        "<Font size=\"20\" bold=\"true\" />"
        "<Font name=\"\" size=\"20\" />"
        "<Font name=\"B\" size=\"15\" bold=\"true\" italic=\"false\" underline=\"true\" default=\"true\" />"
        "<Font name=\"C\" size=\"x\" bold=\"TRUE\" italic=\"true\" />"
        "<Control name=\"c\"><Font name=\"nested\" /></Control>"
        "</Window>",
        &host);
    REQUIRE(root != nullptr);
    REQUIRE(host.fonts.size() == 4);
    const UIFontRequest& a = host.fonts[0];
    CHECK(a.face == L"A");
    // A font with no size gets 12, which the default host scale passes through unchanged.
    CHECK(a.size == 12);
    CHECK_FALSE(a.bold);
    CHECK_FALSE(a.italic);
    CHECK_FALSE(a.underline);
    // Absent flags read as false, and so does default.
    CHECK_FALSE(a.isDefault);
    // An empty name is a name: that font takes index 1, with the default face.
    const UIFontRequest& empty = host.fonts[1];
    CHECK(empty.face == L"");
    CHECK(empty.size == 20);
    const UIFontRequest& b = host.fonts[2];  // index 2: the font without a name took none
    CHECK(b.face == L"B");
    CHECK(b.size == 15);
    CHECK(b.bold);
    CHECK_FALSE(b.italic);
    CHECK(b.underline);
    CHECK(b.isDefault);
    const UIFontRequest& c = host.fonts[3];
    CHECK(c.size == 0);       // a size that is no number reads as 0
    CHECK_FALSE(c.bold);      // only "true" is true
    CHECK(c.italic);
}

// Sizes are multiplied by dpi/96 and rounded to nearest: 15 at 120 DPI is 18.75, giving 19; at 144
// it is 22.5, giving 23; the unsized 12 gives 15, 18 and 24.
TEST_CASE("font sizes are 96-DPI character heights, scaled with the window") {
    struct Case {
        int32_t dpi;
        int32_t sized, unsized;
    };
    for (const Case& c : {Case{96, 15, 12}, Case{120, 19, 15}, Case{144, 23, 18}, Case{192, 30, 24}}) {
        CAPTURE(c.dpi);
        // The host's scale comes from UIScale(c.dpi); the first argument is passed as the other
        // cases do not vary it.
        FakeControlHost host(14, UIScale(c.dpi));
        // The Control element is there so a root is returned; a text holding only resources builds
        // nothing.
        auto root = Build("<Window><Font name=\"A\" size=\"15\" /><Font name=\"B\" /><Control /></Window>", &host);
        REQUIRE(root != nullptr);
        REQUIRE(host.fonts.size() == 2);
        CHECK(host.fonts[0].size == c.sized);
        CHECK(host.fonts[1].size == c.unsized);   // the default 12, scaled too
    }
}

// Images and Default lists follow the same rules as fonts: only children of the root count, and a
// missing name drops the element.
TEST_CASE("images and default lists among the root's children go to the window") {
    FakeControlHost host;
    auto root = Build(
        "<Window>"
        "<Image name=\"a.png\" mask=\"#FFFF00FF\" />"
        "<Image name=\"103\" restype=\"ICON\" mask=\"0x10\" />"
        "<Image restype=\"x\" />"
        "<Image name=\"\" restype=\"empty\" />"
        "<Default name=\"Button\" value=\"width=&quot;10&quot; height=&quot;20&quot;\" />"
        "<Default value=\"width=&quot;1&quot;\" />"
        "<Default name=\"\" value=\"height=&quot;2&quot;\" />"
        "<Container><Default name=\"Label\" value=\"x\" /><Image name=\"inner.png\" /></Container>"
        "</Window>",
        &host);
    REQUIRE(root != nullptr);
    // Elements without a name do nothing; an empty name is handed on.
    REQUIRE(host.images.size() == 3);
    CHECK(host.images[0].name == L"a.png");
    // An absent restype reaches the host as an empty string.
    CHECK(host.images[0].restype == L"");
    // The mask is read as hexadecimal with either a "#" or a "0x" prefix: "#FFFF00FF" gives
    // 0xFFFF00FF and "0x10" gives 16.
    CHECK(host.images[0].mask == 0xFFFF00FFu);
    CHECK(host.images[1].name == L"103");
    CHECK(host.images[1].restype == L"ICON");
    CHECK(host.images[1].mask == 0x10u);
    CHECK(host.images[2].name == L"");
    CHECK(host.images[2].restype == L"empty");
    // Button and the empty name; the nameless Default is dropped and the nested Label one is not
    // registered.
    REQUIRE(host.defaults.size() == 2);
    // The &quot; entities are decoded by the markup parser, so the host stores the list with plain
    // quotes.
    CHECK(host.defaults[L"Button"] == L"width=\"10\" height=\"20\"");
    CHECK(host.defaults[L""] == L"height=\"2\"");
}

// The Button's default list sets width 10, height 20 and a name, and the element then sets its own
// name and width.
TEST_CASE("a default list applies before the element's own attributes") {
    FakeControlHost host;
    auto root = Build(
        "<Window>"
        "<Default name=\"Button\" value=\"width=&quot;10&quot; height=&quot;20&quot; name=&quot;dflt&quot;\" />"
        "<HorizontalLayout>"
        "<Button name=\"own\" width=\"30\" />"
        "<Label name=\"label\" />"
        "</HorizontalLayout>"
        "</Window>",
        &host);
    REQUIRE(root != nullptr);
    CControlUI* button = root->FindControl(L"own");
    REQUIRE(button != nullptr);
    // The element's width 30 overrides the default 10 because the default list is applied first.
    CHECK(button->GetFixedWidth() == 30);
    // Height comes only from the default list, since the element gives none.
    CHECK(button->GetFixedHeight() == 20);
    // The default name "dflt" is replaced by the element's own name.
    CHECK(root->FindControl(L"dflt") == nullptr);
    CHECK(root->FindControl(L"label")->GetFixedWidth() == 0);  // defaults go by element name
}

TEST_CASE("window attributes reach the window in document order, only from a Window root") {
    FakeControlHost host;
    auto root = Build("<Window size=\"634,423\" sizebox=\"4,4,6,6\" caption=\"0,0,0,98\" roundcorner=\"5,5\">"
                      "<Container /></Window>",
                      &host);
    REQUIRE(root != nullptr);
    const std::vector<std::pair<std::wstring, std::wstring>> expected{
        {L"size", L"634,423"}, {L"sizebox", L"4,4,6,6"}, {L"caption", L"0,0,0,98"}, {L"roundcorner", L"5,5"}};
    // Pairs are compared as a whole vector, so both the order and the exact value strings must
    // match.
    CHECK(host.windowAttributes == expected);

    FakeControlHost other;
    // The root is named Dialog, so its size attribute is not sent to the window, while its Font
    // child still is.
    auto notWindow = Build("<Dialog size=\"1,1\"><Font name=\"f\" /><Container /></Dialog>", &other);
    REQUIRE(notWindow != nullptr);
    CHECK(other.windowAttributes.empty());
    CHECK(other.fonts.size() == 1);  // resources are read under any root
}

// Unknown names, including a lowercase spelling of a known one, build nothing, and their children
// are never visited.
TEST_CASE("unknown elements are skipped with everything inside them") {
    FakeControlHost host;
    auto root = Build(
        "<Window><VerticalLayout>"
        "<Unknown><Button name=\"inside\" /></Unknown>"
        "<button name=\"lowercase\" />"
        "<Include source=\"x.xml\"><Button name=\"included\" /></Include>"
        "<Button name=\"after\" />"
        "</VerticalLayout></Window>",
        &host);
    REQUIRE(root != nullptr);
    CHECK(root->FindControl(L"inside") == nullptr);
    CHECK(root->FindControl(L"lowercase") == nullptr);
    CHECK(root->FindControl(L"included") == nullptr);
    CHECK(root->FindControl(L"after") != nullptr);
    // The root here is the VerticalLayout, and only "after" was added to it.
    CHECK(root->AsContainer()->GetCount() == 1);
    // The window's factory was asked about the names the toolkit does not know.
    CHECK(host.factoryAsked == std::vector<std::wstring>{L"Unknown", L"button"});
}

// A Label and a Button are not containers: the first child control element that is not skipped
// ends the walk of their children, and that child is neither added nor kept.
TEST_CASE("a control inside a non-container is not added and ends that element's children") {
    FakeControlHost host;
    auto root = Build(
        "<Window><HorizontalLayout>"
        "<Label name=\"label\" width=\"7\"><Unknown /><Button name=\"a\" /><Button name=\"b\" /></Label>"
        "<Button name=\"sibling\"><Container name=\"c\" /></Button>"
        "<Control name=\"last\" />"
        "</HorizontalLayout></Window>",
        &host);
    REQUIRE(root != nullptr);
    CControlUI* label = root->FindControl(L"label");
    REQUIRE(label != nullptr);
    CHECK(label->GetFixedWidth() == 7);  // its own attributes still apply
    CHECK(root->FindControl(L"a") == nullptr);
    CHECK(root->FindControl(L"b") == nullptr);
    CHECK(root->FindControl(L"c") == nullptr);
    CHECK(root->FindControl(L"sibling") != nullptr);
    CHECK(root->FindControl(L"last") != nullptr);
    // label, sibling and last; a, b and c are absent.
    CHECK(root->AsContainer()->GetCount() == 3);
}

TEST_CASE("children are built and added before their parent takes its attributes") {
    std::vector<std::wstring> log;
    FakeControlHost host;
    // The factory returns a LoggingContainer only for Probe; for any other name it returns
    // nullptr.
    host.factory = [&log](const wchar_t* name) -> CControlUI* {
        return std::wstring(name) == L"Probe" ? new LoggingContainer(log) : nullptr;
    };
    auto root = Build(
        "<Window>"
        "<Default name=\"Probe\" value=\"text=&quot;default&quot;\" />"
        "<Probe name=\"outer\" text=\"own\"><Probe name=\"inner\" /><Probe name=\"second\" /></Probe>"
        "</Window>",
        &host);
    REQUIRE(root != nullptr);
    // Traced: inner takes the Probe default, then its name; second does the same; only then does
    // outer take the default, its name and its own text, after both children are already inside
    // it.
    CHECK(log == std::vector<std::wstring>{L"text=default", L"name=inner", L"text=default", L"name=second",
                                           L"text=default", L"name=outer", L"text=own"});
    // outer is the first control, so it is the root, and its own text replaces the default one.
    CHECK(root->GetText() == L"own");
    auto* outer = root->AsContainer();
    REQUIRE(outer->GetCount() == 2);
    CHECK(outer->GetItemAt(0)->GetName() == L"inner");
    // Children are given the parent and the host the builder was called with.
    CHECK(outer->GetItemAt(0)->GetParent() == root.get());
    CHECK(outer->GetItemAt(0)->GetHost() == &host);
}

// Each known element name builds one class, and the lone control under Window becomes the root.
TEST_CASE("element names and the classes they build") {
    struct Case {
        const char* element;
        const wchar_t* className;
        bool container;
    };
    const Case cases[] = {
        {"Control", L"ControlUI", false},
        {"Container", L"ContainerUI", true},
        {"VerticalLayout", L"VerticalLayoutUI", true},
        {"HorizontalLayout", L"HorizontalLayoutUI", true},
        {"Label", L"LabelUI", false},
        {"Button", L"ButtonUI", false},
        {"Text", L"TextUI", false},
        {"Option", L"OptionUI", false},
        {"CheckBox", L"CheckBoxUI", false},
        {"Edit", L"EditUI", false},
        {"List", L"ListUI", true},
        {"TabLayout", L"TabLayoutUI", true},
        {"ListContainerElement", L"ListContainerElementUI", true},
        {"ScrollBar", L"ScrollBarUI", false},
        {"WebBrowser", L"WebBrowserUI", false},
        {"ActiveX", L"ActiveXUI", false},
    };
    for (const Case& c : cases) {
        CAPTURE(c.element);
        FakeControlHost host;
        auto root = Build(std::string("<Window><") + c.element + " name=\"x\" /></Window>", &host);
        REQUIRE(root != nullptr);
        CHECK(std::wstring(root->GetClass()) == c.className);
        // AsContainer returns non-null exactly for the classes marked as containers.
        CHECK((root->AsContainer() != nullptr) == c.container);
        CHECK(root->GetName() == L"x");
    }
    // Stand-ins keep the behaviour of what they stand on.
    FakeControlHost host;
    auto option = Build("<Window><Option /></Window>", &host);
    // An Option with no attributes still reports a hand cursor.
    CHECK(option->GetCursor() == UICursor::Hand);
}

// The same layout is built once with a host whose factory answers for WebBrowser and once with a
// host that answers for nothing.
TEST_CASE("browser elements come from the window's factory, with a recording stand-in when it has none") {
    const std::string layout =
        "<Window><HorizontalLayout>"
        "<WebBrowser name=\"WebBrowser\" clsid=\"{8856F961-340A-11D0-A96B-00C04FD705A2}\" autonavi=\"true\" "
        "delaycreate=\"true\" />"
        "</HorizontalLayout></Window>";

    FakeControlHost withFactory;
    std::vector<std::wstring> log;
    withFactory.factory = [&log](const wchar_t* name) -> CControlUI* {
        return std::wstring(name) == L"WebBrowser" ? new LoggingContainer(log) : nullptr;
    };
    auto hosted = Build(layout, &withFactory);
    REQUIRE(hosted != nullptr);
    // Only the WebBrowser name is put to the factory; the HorizontalLayout is built by the toolkit
    // without asking.
    CHECK(withFactory.factoryAsked == std::vector<std::wstring>{L"WebBrowser"});
    // All four attributes reach the factory's control, in document order.
    CHECK(log == std::vector<std::wstring>{L"name=WebBrowser", L"clsid={8856F961-340A-11D0-A96B-00C04FD705A2}",
                                           L"autonavi=true", L"delaycreate=true"});

    FakeControlHost without;
    auto fallback = Build(layout, &without);
    REQUIRE(fallback != nullptr);
    // When the factory returns nothing, the builder makes its own CRecordedHostedControlUI, which
    // keeps each attribute to be read back.
    auto* browser = dynamic_cast<CRecordedHostedControlUI*>(fallback->FindControl(L"WebBrowser"));
    REQUIRE(browser != nullptr);
    CHECK(std::wstring(browser->GetClass()) == L"WebBrowserUI");
    CHECK(std::wstring(browser->GetRecordedAttribute(L"clsid")) == L"{8856F961-340A-11D0-A96B-00C04FD705A2}");
    CHECK(std::wstring(browser->GetRecordedAttribute(L"delaycreate")) == L"true");
    // An attribute the element never set reads back as nullptr, not as an empty string.
    CHECK(browser->GetRecordedAttribute(L"homepage") == nullptr);
    fallback->SetPos({0, 0, 100, 50});
    // The only child of the horizontal layout is given the whole rectangle set on the root.
    CHECK(browser->GetPos() == UIRect{0, 0, 100, 50});
}

TEST_CASE("the hosted elements, which the builder asks the window for, by their exact names") {
    struct Case {
        const wchar_t* element;
        UIHostedElement hosted;
    };
    // Matching is exact and case-sensitive: a lowercase name or the class name with its UI suffix
    // gives None, and so do the empty string and nullptr.
    const Case cases[] = {
        {L"ActiveX", UIHostedElement::ActiveX},
        {L"WebBrowser", UIHostedElement::WebBrowser},
        {L"webbrowser", UIHostedElement::None},
        {L"WebBrowserUI", UIHostedElement::None},
        {L"Button", UIHostedElement::None},
        {L"Font", UIHostedElement::None},
        {L"", UIHostedElement::None},
        {nullptr, UIHostedElement::None},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        // The index is captured rather than the element name, since one element is nullptr.
        CAPTURE(i);
        CHECK(FindHostedElement(cases[i].element) == cases[i].hosted);
    }
}

TEST_CASE("without a parent the first control is the root; with one, every top-level control is added") {
    const std::string layout =
        "<Window><Font name=\"f\" /><Label name=\"first\" /><Button name=\"second\" /></Window>";
    FakeControlHost host;
    auto root = Build(layout, &host);
    REQUIRE(root != nullptr);
    // The Font is a resource, so the first control element, the Label, is the root; the Button is
    // not built.
    CHECK(root->GetName() == L"first");
    CHECK(root->GetParent() == nullptr);

    CVerticalLayoutUI parent;
    FakeControlHost other;
    // With a parent, each top-level control is added to it, and the returned pointer is the first
    // of them.
    CControlUI* first = CDialogBuilder().Create(reinterpret_cast<const uint8_t*>(layout.data()), layout.size(),
                                                &other, &parent);
    REQUIRE(parent.GetCount() == 2);
    CHECK(first == parent.GetItemAt(0));
    CHECK(parent.GetItemAt(1)->GetName() == L"second");
    CHECK(first->GetParent() == &parent);
}

// CreatePart takes the host by reference; the window has already made fonts 0 and 1.
TEST_CASE("a part of a window: its fonts count from its own first, its root leaves the window alone") {
    FakeControlHost host;
    auto window = Build("<Window size=\"634,423\"><Font name=\"A\" /><Font name=\"B\" />"
                        "<VerticalLayout name=\"body\" /></Window>",
                        &host);
    REQUIRE(window != nullptr);
    REQUIRE(host.GetFontCount() == 2);
    const size_t windowAttributes = host.windowAttributes.size();

    const std::string part =
        "<Window size=\"10,10\" caption=\"0,0,0,500\">"
        "<Font name=\"P\" size=\"18\" /><Font name=\"Q\" />"
        "<Default name=\"Button\" value=\"font=&quot;1&quot; \" />"
        "<VerticalLayout name=\"panel\">"
        "<Label name=\"own0\" font=\"0\" /><Label name=\"own1\" font=\"1\" />"
        "<Label name=\"plain\" /><Label name=\"minus\" font=\"-1\" /><Button name=\"fromDefault\" />"
        "</VerticalLayout><Label name=\"second\" /></Window>";
    std::unique_ptr<CControlUI> panel(
        CDialogBuilder().CreatePart(reinterpret_cast<const uint8_t*>(part.data()), part.size(), host));
    REQUIRE(panel != nullptr);
    CHECK(panel->GetName() == L"panel");
    CHECK(panel->GetParent() == nullptr);
    CHECK(panel->FindControl(L"second") == nullptr);   // only the first control element is built
    // The part's size and caption are not applied to the window.
    CHECK(host.windowAttributes.size() == windowAttributes);
    REQUIRE(host.fonts.size() == 4);
    CHECK(host.fonts[2].face == L"P");

    struct Case {
        const wchar_t* name;
        int font;
    };
    const Case cases[] = {
        {L"own0", 2}, {L"own1", 3}, {L"plain", -1}, {L"minus", -1}, {L"fromDefault", 3},
    };
    for (const Case& c : cases) {
        CAPTURE(c.font);
        auto* label = static_cast<CLabelUI*>(panel->FindControl(c.name));
        REQUIRE(label != nullptr);
        CHECK(label->GetFont() == c.font);
    }
    // A part with no control element gives nullptr; 9 is the length of "<Window/>".
    CHECK(CDialogBuilder().CreatePart(reinterpret_cast<const uint8_t*>("<Window/>"), 9, host) == nullptr);
}

TEST_CASE("a part's default font is its own controls' default, never the window's") {
    FakeControlHost host;
    // A, marked default, is font 0 of the window.
    auto window = Build("<Window><Font name=\"A\" default=\"true\" /><Label name=\"title\" /></Window>", &host);
    REQUIRE(window != nullptr);
    REQUIRE(host.fonts.size() == 1);
    CHECK(host.fonts[0].isDefault);

    const std::string part =
        "<Window><Font name=\"P\" /><Font name=\"Q\" default=\"true\" />"
        "<VerticalLayout name=\"panel\"><Label name=\"plain\" /><Label name=\"own0\" font=\"0\" />"
        "</VerticalLayout></Window>";
    std::unique_ptr<CControlUI> panel(
        CDialogBuilder().CreatePart(reinterpret_cast<const uint8_t*>(part.data()), part.size(), host));
    REQUIRE(panel != nullptr);
    // The part adds P as 1 and Q as 2.
    REQUIRE(host.fonts.size() == 3);
    CHECK_FALSE(host.fonts[1].isDefault);
    // Q is sent to the host without the default flag, even though the part marks it default.
    CHECK_FALSE(host.fonts[2].isDefault);   // the window's default stays font 0
    auto* plain = static_cast<CLabelUI*>(panel->FindControl(L"plain"));
    auto* own0 = static_cast<CLabelUI*>(panel->FindControl(L"own0"));
    REQUIRE(plain != nullptr);
    REQUIRE(own0 != nullptr);
    // Instead, a control in the part that sets no font takes the part's own default, Q, at its
    // shifted index 2.
    CHECK(plain->GetFont() == 2);   // the part's default, Q
    CHECK(own0->GetFont() == 1);
    // The window's Label is its root, and it still has no font set.
    CHECK(static_cast<CLabelUI*>(window->GetInterface(L"Label"))->GetFont() == -1);
}

TEST_CASE("texts that give no root control") {
    struct Case {
        const char* what;
        std::string text;
    };
    // Each of these texts gives nullptr: markup that fails to parse yields nothing even with a
    // control element in it, and the root element itself is never built as a control, only its
    // children.
    const Case cases[] = {
        {"empty", ""},
        {"not markup", "just text"},
        {"broken markup", "<Window><Container></Window>"},
        {"only resources", "<Window><Font name=\"f\" /></Window>"},
        {"only unknown elements", "<Window><Nothing><Button /></Nothing></Window>"},
        {"a lone root element", "<Button name=\"x\" />"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        FakeControlHost host;
        CHECK(Build(c.text, &host) == nullptr);
    }
    // A null buffer gives nullptr even with a nonzero length and no host.
    CHECK(CDialogBuilder().Create(nullptr, 10, nullptr) == nullptr);
}

TEST_CASE("a layout of exactly 4,194,304 bytes builds; one byte more does not") {
    // The filler goes inside an XML comment, so only the size of the text changes and not what it
    // builds.
    std::string head = "<Window><Control name=\"x\" /><!--";
    const std::string tail = "--></Window>";
    // The filler length is chosen so that head, filler and tail add up to exactly kMaxLayoutSize
    // bytes.
    std::string text = head + std::string(CDialogBuilder::kMaxLayoutSize - head.size() - tail.size(), 'x') + tail;
    REQUIRE(text.size() == 0x400000u);
    FakeControlHost host;
    auto root = Build(text, &host);
    REQUIRE(root != nullptr);
    CHECK(root->GetName() == L"x");
    // One more byte inside the comment makes 4,194,305 bytes, and the build is refused.
    text.insert(head.size(), "x");
    CHECK(Build(text, &host) == nullptr);
}

TEST_CASE("controls nested beyond the limit are not built, and deep layouts do not exhaust the stack") {
    // 20000 levels of Container, far above kMaxNesting.
    const int depth = 20000;
    std::string text = "<Window>";
    for (int i = 0; i < depth; ++i) text += "<Container>";
    for (int i = 0; i < depth; ++i) text += "</Container>";
    text += "</Window>";
    FakeControlHost host;
    auto root = Build(text, &host);
    REQUIRE(root != nullptr);
    int levels = 1;
    // Walks down through the first child of each level; the deepest container built has no
    // children.
    for (CContainerUI* box = root->AsContainer(); box->GetCount() > 0; box = box->GetItemAt(0)->AsContainer()) {
        ++levels;
    }
    // Levels deeper than kMaxNesting are dropped, so the chain stops at exactly that count, the
    // root included.
    CHECK(levels == CDialogBuilder::kMaxNesting);
    // Layout, painting and hit-testing each walk the whole depth of the tree.
    root->SetPos({0, 0, 10, 10});
    RecordingRender render;
    root->DoPaint(render, {0, 0, 10, 10});
    CHECK(root->FindControlAt({1, 1}) != nullptr);
}

TEST_CASE("a build without a window still makes the tree") {
    // With no host, the size attribute and the Default list have nowhere to go.
    auto root = Build("<Window size=\"1,1\"><Default name=\"Label\" value=\"width=&quot;5&quot;\" />"
                      "<VerticalLayout><Label name=\"l\" /></VerticalLayout></Window>",
                      nullptr);
    REQUIRE(root != nullptr);
    CControlUI* label = root->FindControl(L"l");
    REQUIRE(label != nullptr);
    // Width 0 shows the Label's default list was not applied without a host.
    CHECK(label->GetFixedWidth() == 0);
    CHECK(label->GetHost() == nullptr);
}

TEST_CASE("a build started by the window during another build leaves the outer layout whole") {
    // The window builds a layout of its own for the browser element, halfway
    // through the outer document; both trees come out complete, and later
    // builds, a large one among them, still read their own texts.
    const std::string inner =
        "<Window><Container name=\"inner\"><Label name=\"innerLabel\" text=\"in\" width=\"3\" />"
        "<Button name=\"innerButton\" normalimage=\"i.png\" /></Container></Window>";
    const std::string outer =
        "<Window><VerticalLayout name=\"outer\"><Label name=\"before\" text=\"b\" width=\"1\" />"
        "<WebBrowser name=\"browser\" />"
        "<Label name=\"after\" text=\"a\" width=\"2\" /><Button name=\"last\" height=\"4\" /></VerticalLayout></Window>";
    FakeControlHost host;
    // While the outer layout is being built, the factory runs a second, complete build of its own
    // with no host and hands its root back as the browser control.
    host.factory = [&inner](const wchar_t* name) -> CControlUI* {
        if (std::wstring(name) != L"WebBrowser") return nullptr;
        return CDialogBuilder().Create(reinterpret_cast<const uint8_t*>(inner.data()), inner.size(), nullptr);
    };
    auto root = Build(outer, &host);
    REQUIRE(root != nullptr);
    CHECK(root->GetName() == L"outer");
    // before, browser, after and last, with the nested build in between.
    REQUIRE(root->AsContainer()->GetCount() == 4);
    const struct {
        const wchar_t* name;
        const wchar_t* text;
        int32_t width;
        int32_t height;
    } expected[] = {{L"before", L"b", 1, 0}, {L"browser", L"", 0, 0}, {L"after", L"a", 2, 0}, {L"last", L"", 0, 4}};
    for (int i = 0; i < 4; ++i) {
        CControlUI* child = root->AsContainer()->GetItemAt(i);
        CAPTURE(i);
        CHECK(child->GetName() == expected[i].name);
        CHECK(child->GetText() == expected[i].text);
        CHECK(child->GetFixedWidth() == expected[i].width);
        CHECK(child->GetFixedHeight() == expected[i].height);
    }
    // The nested tree is the browser element's control, renamed by the outer layout.
    CContainerUI* nested = root->AsContainer()->GetItemAt(1)->AsContainer();
    REQUIRE(nested != nullptr);
    REQUIRE(nested->GetCount() == 2);
    CHECK(nested->GetItemAt(0)->GetName() == L"innerLabel");
    CHECK(nested->GetItemAt(0)->GetText() == L"in");
    CHECK(nested->GetItemAt(1)->GetName() == L"innerButton");

    // A 200,000-byte comment makes a large text; once the nested build is over, this build and the
    // next still get their own roots.
    std::string large = "<Window><Label name=\"big\" /><!--" + std::string(200000, 'x') + "--></Window>";
    auto big = Build(large, &host);
    REQUIRE(big != nullptr);
    CHECK(big->GetName() == L"big");
    auto again = Build(inner, &host);
    REQUIRE(again != nullptr);
    CHECK(again->GetName() == L"inner");
}
