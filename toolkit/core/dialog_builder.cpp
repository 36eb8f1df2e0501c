#include "toolkit/core/dialog_builder.h"

#include <cwchar>
#include <memory>

#include "toolkit/core/button.h"
#include "toolkit/core/int_list.h"
#include "toolkit/core/label.h"
#include "toolkit/core/layout.h"
#include "toolkit/core/markup_lease.h"

namespace {

constexpr int kDefaultFontSize = 12;

// A control that a layout may name but that this toolkit gives no behaviour
// of its own: it behaves as Base and answers to its own class name, so that
// the hit test treats it as the layout author expects.
template <class Base>
class CStandInUI : public Base {
public:
    explicit CStandInUI(const wchar_t* className) : m_className(className) {}
    const wchar_t* GetClass() const override { return m_className; }

private:
    const wchar_t* m_className;
};

template <class T>
CControlUI* MakePlain(const wchar_t*) { return new T; }

template <class Base>
CControlUI* MakeStandIn(const wchar_t* className) { return new CStandInUI<Base>(className); }

CControlUI* MakeRecorded(const wchar_t* className) { return new CRecordedHostedControlUI(className); }

struct ElementKind {
    const wchar_t* name;
    const wchar_t* className;
    CControlUI* (*make)(const wchar_t* className);
    // Other than None: the window creates it, and `make` is the fallback.
    UIHostedElement hosted = UIHostedElement::None;
};

// Sorted by element name, for the index below.
constexpr ElementKind kElementKinds[] = {
    {L"ActiveX", L"ActiveXUI", MakeRecorded, UIHostedElement::ActiveX},
    {L"Button", L"ButtonUI", MakePlain<CButtonUI>},
    {L"CheckBox", L"CheckBoxUI", MakeStandIn<CButtonUI>},
    {L"ChildLayout", L"ChildLayoutUI", MakeStandIn<CContainerUI>},
    {L"Combo", L"ComboUI", MakeStandIn<CContainerUI>},
    {L"ComboBox", L"ComboBoxUI", MakeStandIn<CContainerUI>},
    {L"Container", L"ContainerUI", MakePlain<CContainerUI>},
    {L"Control", L"ControlUI", MakePlain<CControlUI>},
    {L"DateTime", L"DateTimeUI", MakeStandIn<CLabelUI>},
    {L"Edit", L"EditUI", MakeStandIn<CLabelUI>},
    {L"HorizontalLayout", L"HorizontalLayoutUI", MakePlain<CHorizontalLayoutUI>},
    {L"Label", L"LabelUI", MakePlain<CLabelUI>},
    {L"List", L"ListUI", MakeStandIn<CVerticalLayoutUI>},
    {L"ListContainerElement", L"ListContainerElementUI", MakeStandIn<CContainerUI>},
    {L"ListHeader", L"ListHeaderUI", MakeStandIn<CHorizontalLayoutUI>},
    {L"ListHeaderItem", L"ListHeaderItemUI", MakeStandIn<CLabelUI>},
    {L"ListLabelElement", L"ListLabelElementUI", MakeStandIn<CLabelUI>},
    {L"ListTextElement", L"ListTextElementUI", MakeStandIn<CLabelUI>},
    {L"Option", L"OptionUI", MakeStandIn<CButtonUI>},
    {L"Progress", L"ProgressUI", MakeStandIn<CLabelUI>},
    {L"RichEdit", L"RichEditUI", MakeStandIn<CLabelUI>},
    {L"ScrollBar", L"ScrollBarUI", MakeStandIn<CControlUI>},
    {L"Slider", L"SliderUI", MakeStandIn<CLabelUI>},
    {L"TabLayout", L"TabLayoutUI", MakeStandIn<CContainerUI>},
    {L"Text", L"TextUI", MakeStandIn<CLabelUI>},
    {L"TileLayout", L"TileLayoutUI", MakeStandIn<CContainerUI>},
    {L"TreeView", L"TreeViewUI", MakeStandIn<CVerticalLayoutUI>},
    {L"VerticalLayout", L"VerticalLayoutUI", MakePlain<CVerticalLayoutUI>},
    {L"WebBrowser", L"WebBrowserUI", MakeRecorded, UIHostedElement::WebBrowser},
};
static_assert(IsSortedByName(kElementKinds), "the index needs the element kinds sorted by name");
constexpr NameIndex kElementKindIndex(kElementKinds);

// Elements that never become controls. Font, Image and Default count only
// among the root's direct children and are ignored elsewhere; Include and
// TreeNode need a package reader and a tree control this toolkit does not
// have, so they are skipped with their contents.
const wchar_t* const kNonControlElements[] = {L"Font", L"Image", L"Default", L"Include", L"TreeNode"};


bool IsNonControlElement(const wchar_t* name) {
    for (const wchar_t* skipped : kNonControlElements) {
        if (NameIs(name, skipped)) return true;
    }
    return false;
}

// A resource element's `name`. Only an element without the attribute is
// skipped; an empty name is a name like any other.
const wchar_t* ResourceName(const CMarkupNode& node) { return node.GetAttributeValue(L"name"); }

// Adds a Font element to the window; returns whether it asked to be the default.
bool AddFont(const CMarkupNode& node, IControlHost& host, bool mayBeWindowDefault) {
    UIFontRequest font;
    font.face = ResourceName(node);
    // The size is a 96-DPI character height, scaled with the window.
    font.size = host.GetScale().Length(
        node.HasAttribute(L"size") ? ParseNumber(node.GetAttributeValue(L"size")) : kDefaultFontSize);
    font.bold = ParseBool(node.GetAttributeValue(L"bold"));
    font.underline = ParseBool(node.GetAttributeValue(L"underline"));
    font.italic = ParseBool(node.GetAttributeValue(L"italic"));
    const bool isDefault = ParseBool(node.GetAttributeValue(L"default"));
    font.isDefault = isDefault && mayBeWindowDefault;
    host.AddFont(font);
    return isDefault;
}

// Hands the root's resource elements to the window. A part of a window
// (`isPart`) adds its fonts without touching the window's default font, and
// the result is then the index, among the part's own fonts, of the last one
// marked default (-1 for none), which only the part's own controls use.
int ReadResources(const CMarkupNode& root, IControlHost& host, bool isPart) {
    int partDefault = -1;
    int partFonts = 0;
    for (CMarkupNode node = root.GetChild(); node.IsValid(); node = node.GetSibling()) {
        const wchar_t* element = node.GetName();
        if (!node.HasAttribute(L"name")) continue;
        const wchar_t* name = ResourceName(node);
        if (NameIs(element, L"Font")) {
            if (AddFont(node, host, !isPart)) partDefault = partFonts;
            ++partFonts;
        } else if (NameIs(element, L"Image")) {
            host.PreloadImage(name, node.GetAttributeValue(L"restype"), ParseColor(node.GetAttributeValue(L"mask")));
        } else if (NameIs(element, L"Default")) {
            host.AddDefaultAttributeList(name, node.GetAttributeValue(L"value"));
        }
    }
    return isPart ? partDefault : -1;
}

void ApplyWindowAttributes(const CMarkupNode& root, IControlHost& host) {
    for (int i = 0; i < root.GetAttributeCount(); ++i) {
        host.SetWindowAttribute(root.GetAttributeName(i), root.GetAttributeValue(i));
    }
}

class TreeBuilder {
public:
    // `fontBase` is added to every font index the built controls are given;
    // controls left on the default font (-1) get `defaultFont` instead,
    // unless that is -1 too.
    explicit TreeBuilder(IControlHost* host, int fontBase = 0, int defaultFont = -1)
        : m_host(host), m_fontBase(fontBase), m_defaultFont(defaultFont) {}

    // Builds the control elements among the children of `element` into
    // `owner` (null for a tree without a parent, which takes one root only).
    // Returns the first control built.
    CControlUI* BuildChildren(const CMarkupNode& element, CControlUI* owner, int depth) {
        CControlUI* first = nullptr;
        if (depth >= CDialogBuilder::kMaxNesting) return first;
        for (CMarkupNode node = element.GetChild(); node.IsValid(); node = node.GetSibling()) {
            const wchar_t* name = node.GetName();
            CControlUI* control = CreateControl(name);
            if (!control) continue;
            if (owner && !owner->AsContainer()) {
                // Only containers hold children; the rest of this element is dropped.
                delete control;
                break;
            }
            Build(node, control, owner, depth);
            if (!first) first = control;
            if (!owner) break;
        }
        return first;
    }

private:
    void Build(const CMarkupNode& node, CControlUI* control, CControlUI* owner, int depth) {
        control->SetHost(m_host, owner);
        BuildChildren(node, control, depth + 1);
        if (owner) owner->AsContainer()->Add(control);
        if (m_host) {
            if (const wchar_t* defaults = m_host->GetDefaultAttributeList(node.GetName())) {
                control->ApplyAttributeList(defaults);
            }
        }
        for (int i = 0; i < node.GetAttributeCount(); ++i) {
            control->SetAttribute(node.GetAttributeName(i), node.GetAttributeValue(i));
        }
        if (m_fontBase != 0 || m_defaultFont >= 0) RebaseFont(*control);
    }

    // A font index given by the layout (its own attributes or a default
    // list) moves past the fonts the window had before; -1 (the default
    // font) becomes the layout's own default font where it has one.
    void RebaseFont(CControlUI& control) {
        auto* label = static_cast<CLabelUI*>(control.GetInterface(L"Label"));
        if (label == nullptr) return;
        if (label->GetFont() >= 0) {
            label->SetFont(label->GetFont() + m_fontBase);
        } else if (m_defaultFont >= 0) {
            label->SetFont(m_defaultFont);
        }
    }

    // Null for an element that is not built: a non-control element, or one
    // that neither the core nor the window knows.
    CControlUI* CreateControl(const wchar_t* element) {
        const ElementKind* kind = kElementKindIndex.Find(element);
        if (kind && kind->hosted == UIHostedElement::None) return kind->make(kind->className);
        // No control kind shares a name with a non-control element.
        if (!kind && IsNonControlElement(element)) return nullptr;
        CControlUI* created = m_host ? m_host->CreateControl(element) : nullptr;
        if (!created && kind) created = kind->make(kind->className);
        return created;
    }

    IControlHost* m_host;
    int m_fontBase;
    int m_defaultFont;
};

}  // namespace

void CRecordedHostedControlUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    m_attributes.emplace_back(name, value);
    CControlUI::SetAttribute(name, value);
}

const wchar_t* CRecordedHostedControlUI::GetRecordedAttribute(const wchar_t* name) const {
    for (auto it = m_attributes.rbegin(); it != m_attributes.rend(); ++it) {
        if (it->first == name) return it->second;
    }
    return nullptr;
}

UIHostedElement FindHostedElement(const wchar_t* elementName) {
    const ElementKind* kind = elementName != nullptr ? kElementKindIndex.Find(elementName) : nullptr;
    return kind != nullptr ? kind->hosted : UIHostedElement::None;
}

bool CDialogBuilder::ExtractLayout(CZipArchive& archive, const wchar_t* name, std::vector<uint8_t>& text) {
    return archive.Extract(name, kMaxLayoutSize, text);
}

namespace {

// Reads UTF-8 layout bytes and builds from them with `build`; null when the
// text is empty, too large or not readable.
template <class Build>
CControlUI* BuildFromBytes(const uint8_t* bytes, size_t size, Build build) {
    if (!bytes || size == 0 || size > CDialogBuilder::kMaxLayoutSize) return nullptr;
    MarkupLease lease(size);
    CMarkup& markup = lease.Markup();
    if (!markup.LoadFromMem(bytes, size)) return nullptr;
    CControlUI* built = build(markup);
    // The tree keeps no pointer into the document; dropping it now leaves
    // the kept reader holding buffers only.
    markup.Release();
    return built;
}

}  // namespace

CControlUI* CDialogBuilder::Create(const uint8_t* bytes, size_t size, IControlHost* host, CContainerUI* parent) {
    return BuildFromBytes(bytes, size, [&](const CMarkup& markup) { return Create(markup, host, parent); });
}

CControlUI* CDialogBuilder::CreatePart(const uint8_t* bytes, size_t size, IControlHost& host) {
    return BuildFromBytes(bytes, size, [&](const CMarkup& markup) -> CControlUI* {
        const CMarkupNode root = markup.GetRoot();
        if (!root.IsValid()) return nullptr;
        const int fontBase = host.GetFontCount();
        const int partDefault = ReadResources(root, host, true);
        return TreeBuilder(&host, fontBase, partDefault >= 0 ? fontBase + partDefault : -1)
            .BuildChildren(root, nullptr, 0);
    });
}

CControlUI* CDialogBuilder::Create(const CMarkup& markup, IControlHost* host, CContainerUI* parent) {
    const CMarkupNode root = markup.GetRoot();
    if (!root.IsValid()) return nullptr;
    if (host) {
        ReadResources(root, *host, false);
        if (NameIs(root.GetName(), L"Window")) ApplyWindowAttributes(root, *host);
    }
    return TreeBuilder(host).BuildChildren(root, parent, 0);
}
