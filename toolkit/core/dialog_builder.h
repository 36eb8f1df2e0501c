// CDialogBuilder: turns a layout (an XML text) into a window's control tree.
// Resource elements among the root's direct children (Font, Image, Default)
// go to the window; the attributes of a Window root go to the window; every
// other element names a control, built children first and then given its
// default attribute list and its own attributes in document order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "toolkit/core/container.h"
#include "toolkit/core/control_host.h"
#include "toolkit/core/markup.h"
#include "toolkit/core/zip_archive.h"

class CDialogBuilder {
public:
    // Largest layout text accepted, in bytes (4 MB).
    static constexpr size_t kMaxLayoutSize = 4194304;
    // Controls nested deeper than this are not built, so that a hostile
    // layout cannot exhaust the stack of the recursive passes over the tree.
    static constexpr int kMaxNesting = 200;

    // Finds and inflates the layout entry `name` of a skin package, within
    // kMaxLayoutSize. On failure `text` is empty and the archive keeps the
    // cause as its last error.
    static bool ExtractLayout(CZipArchive& archive, const wchar_t* name, std::vector<uint8_t>& text);

    // Builds from UTF-8 layout bytes. Null when the text is empty, larger than
    // kMaxLayoutSize, not readable, or names no control.
    CControlUI* Create(const uint8_t* bytes, size_t size, IControlHost* host, CContainerUI* parent = nullptr);

    // Builds from a loaded layout. Without `parent` the first control element
    // among the root's children becomes the root control and is returned (later
    // ones are not built); with `parent` every one of them is added to it and
    // the first is returned. `host` may be null: then no resource element or
    // window attribute is applied and controls are built without a window.
    CControlUI* Create(const CMarkup& markup, IControlHost* host, CContainerUI* parent = nullptr);

    // Builds a layout that becomes part of a window already built (a panel
    // the window shows in place of one of its controls). Its resource
    // elements go to the window as usual, but the attributes of its root are
    // not applied to the window, and the `font` index of each of its
    // controls counts from the layout's own first Font element. A Font
    // marked default leaves the window's default font alone: it becomes the
    // font of the part's own controls that name none. Returns its first
    // control element, attached to no parent, or null as Create does.
    CControlUI* CreatePart(const uint8_t* bytes, size_t size, IControlHost& host);
};

// The elements a window makes the controls of itself: controls that host a
// native object. The builder asks the window for these (IControlHost::
// CreateControl) before it falls back to a CRecordedHostedControlUI.
enum class UIHostedElement {
    None,         // any other element
    ActiveX,
    WebBrowser,
};

// The hosted element a layout element name is (names are case-sensitive).
UIHostedElement FindHostedElement(const wchar_t* elementName);

// Stand-in for an ActiveX or WebBrowser element when the window creates no
// control for it: it keeps the element's class name and records the
// attributes it was given, so that the layout still builds and places it.
class CRecordedHostedControlUI : public CControlUI {
public:
    explicit CRecordedHostedControlUI(const wchar_t* className) : m_className(className) {}

    const wchar_t* GetClass() const override { return m_className; }
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    // The last value given for `name`, or null.
    const wchar_t* GetRecordedAttribute(const wchar_t* name) const;

private:
    const wchar_t* m_className;
    std::vector<std::pair<CUIString, CUIString>> m_attributes;
};
