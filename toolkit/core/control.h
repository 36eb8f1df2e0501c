// CControlUI: the base of every control in a window's control tree. It holds
// the attributes common to all controls (name, fixed position and size,
// limits, padding, flags, text, tooltip, background and border), paints them
// through an IRenderContext and reaches its window through an IControlHost.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cwchar>

#include "toolkit/core/control_host.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/render_context.h"
#include "toolkit/core/ui_event.h"
#include "toolkit/core/ui_string.h"

class CContainerUI;

// Default maximum width and height of a control.
constexpr int32_t kDefaultMaxSize = 9999;

// Geometry is computed in 64 bits, so that sums of attribute values near the
// 32-bit limits cannot overflow, and cut back to 32 bits at the end.
inline int32_t SaturateInt32(int64_t value) {
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// `rect` less the four margins of `margins`.
inline UIRect DeflateRect(const UIRect& rect, const UIRect& margins) {
    return UIRect{SaturateInt32(static_cast<int64_t>(rect.left) + margins.left),
                  SaturateInt32(static_cast<int64_t>(rect.top) + margins.top),
                  SaturateInt32(static_cast<int64_t>(rect.right) - margins.right),
                  SaturateInt32(static_cast<int64_t>(rect.bottom) - margins.bottom)};
}

// True when the names are equal. Compared inline: walking a table of
// attribute or element names rejects nearly every entry at the first
// character, and the rest are short.
inline bool NameIs(const wchar_t* name, const wchar_t* known) {
    for (; *name == *known; ++name, ++known) {
        if (*name == L'\0') return true;
    }
    return false;
}

// Orders two names character by character, as wcscmp does for the ASCII
// names of attributes and elements; any other character orders by its code.
constexpr int CompareNames(const wchar_t* a, const wchar_t* b) {
    for (; *a == *b; ++a, ++b) {
        if (*a == L'\0') return 0;
    }
    return static_cast<uint32_t>(*a) < static_cast<uint32_t>(*b) ? -1 : 1;
}

// True when the entries of `table` are in strictly increasing order of their
// `name` member, which keeps the names that start alike together, as
// NameIndex needs; checked by static_assert at each table.
template <class Entry, size_t N>
constexpr bool IsSortedByName(const Entry (&table)[N]) {
    for (size_t i = 1; i < N; ++i) {
        if (CompareNames(table[i - 1].name, table[i].name) >= 0) return false;
    }
    return true;
}

// A table of named entries (sorted, see IsSortedByName) indexed by the first
// character of their names. The builder looks up every element name and
// every attribute of a layout; with the index a lookup compares only the
// entries whose names start alike, instead of walking a few dozen names.
template <class Entry, size_t N>
class NameIndex {
public:
    static_assert(N < 256, "entry positions are kept in bytes");

    constexpr explicit NameIndex(const Entry (&table)[N]) : m_table(table), m_begin(), m_end() {
        for (size_t i = N; i-- > 0;) {
            const wchar_t first = table[i].name[0];
            if (!IsIndexed(first)) continue;
            const size_t c = static_cast<size_t>(first);
            if (m_end[c] == 0) m_end[c] = static_cast<uint8_t>(i + 1);
            m_begin[c] = static_cast<uint8_t>(i);
        }
    }

    // The entry named `name`, or null.
    const Entry* Find(const wchar_t* name) const {
        const wchar_t first = name[0];
        if (!IsIndexed(first)) return nullptr;
        const size_t c = static_cast<size_t>(first);
        for (size_t i = m_begin[c]; i < m_end[c]; ++i) {
            if (NameIs(name + 1, m_table[i].name + 1)) return &m_table[i];
        }
        return nullptr;
    }

private:
    // Names start with ASCII characters; an entry starting otherwise is never found.
    static constexpr size_t kFirstCount = 128;
    static constexpr bool IsIndexed(wchar_t c) { return c != L'\0' && static_cast<uint32_t>(c) < kFirstCount; }

    const Entry (&m_table)[N];
    uint8_t m_begin[kFirstCount];
    uint8_t m_end[kFirstCount];
};

class CControlUI {
public:
    CControlUI() = default;
    virtual ~CControlUI() = default;
    CControlUI(const CControlUI&) = delete;
    CControlUI& operator=(const CControlUI&) = delete;

    // Class name as the hit test and the toolkit's code compare it.
    virtual const wchar_t* GetClass() const;
    // This control when it is of the kind `name` ("Control", "Label", ...), else null.
    virtual void* GetInterface(const wchar_t* name);
    // This control as a container, or null when it cannot hold children.
    virtual CContainerUI* AsContainer() { return nullptr; }

    // Joins a window and a parent; containers pass the host on to their children.
    virtual void SetHost(IControlHost* host, CControlUI* parent);
    IControlHost* GetHost() const { return m_host; }
    // The scale of the window the control is in (unity without a window).
    // Lengths in layout attributes are 96-DPI pixels; they are scaled with it
    // as they are applied, so every setter below takes device pixels.
    UIScale GetScale() const { return m_host != nullptr ? m_host->GetScale() : UIScale(); }
    CControlUI* GetParent() const { return m_parent; }

    const CUIString& GetName() const { return m_name; }
    void SetName(const CUIString& name) { m_name = name; }
    // From a layout attribute: copied once, with no temporary string.
    void SetName(const wchar_t* name) { m_name = name; }
    const CUIString& GetText() const { return m_text; }
    virtual void SetText(const CUIString& text);
    const CUIString& GetToolTip() const { return m_toolTip; }
    void SetToolTip(const CUIString& text);
    const CUIString& GetBkImage() const { return m_bkImage; }
    void SetBkImage(const CUIString& description);
    // From a layout attribute: the value is read in place, with no temporary string.
    void SetToolTip(const wchar_t* text);
    void SetBkImage(const wchar_t* description);
    uint32_t GetBkColor() const { return m_bkColor; }
    void SetBkColor(uint32_t color);
    // Border: drawn when its colour is not 0 and some side is wider than 0;
    // the focus colour replaces the colour while the control has the focus.
    void SetBorderColor(uint32_t color);
    void SetFocusBorderColor(uint32_t color);
    const UIRect& GetBorderWidths() const { return m_borderWidths; }
    void SetBorderWidths(const UIRect& widths);

    // The rectangle the last layout pass gave this control. SetPos is the
    // layout pass itself: containers place their children inside it.
    const UIRect& GetPos() const { return m_rect; }
    virtual void SetPos(const UIRect& rect);

    UIPoint GetFixedXY() const { return m_fixedXY; }
    void SetFixedXY(UIPoint xy);
    int32_t GetFixedWidth() const { return m_fixedSize.cx; }
    int32_t GetFixedHeight() const { return m_fixedSize.cy; }
    // 0 means "not fixed"; negative values are ignored.
    void SetFixedWidth(int32_t cx);
    void SetFixedHeight(int32_t cy);
    int32_t GetMinWidth() const { return m_minSize.cx; }
    int32_t GetMinHeight() const { return m_minSize.cy; }
    int32_t GetMaxWidth() const { return m_maxSize.cx; }
    int32_t GetMaxHeight() const { return m_maxSize.cy; }
    void SetMinWidth(int32_t cx);
    void SetMinHeight(int32_t cy);
    void SetMaxWidth(int32_t cx);
    void SetMaxHeight(int32_t cy);
    // Outer margins, left/top/right/bottom, used by the layouts.
    const UIRect& GetPadding() const { return m_padding; }
    void SetPadding(const UIRect& padding);

    bool IsVisible() const { return m_visible; }
    virtual void SetVisible(bool visible);
    bool IsFloat() const { return m_float; }
    void SetFloat(bool floating);
    bool IsEnabled() const { return m_enabled; }
    virtual void SetEnabled(bool enabled);
    // A control that ignores the mouse is never found by FindControlAt.
    bool IsMouseEnabled() const { return m_mouseEnabled; }
    void SetMouseEnabled(bool enabled) { m_mouseEnabled = enabled; }
    bool IsFocused() const { return m_focused; }

    // The size this control asks for in a layout; 0 on an axis means "stretch".
    virtual UISize EstimateSize(UISize available) const;

    // The first control of this name in this subtree (this one included), or null.
    virtual CControlUI* FindControl(const wchar_t* name);
    // The topmost visible control of this subtree that contains the point, or null.
    virtual CControlUI* FindControlAt(UIPoint point);

    // Applies one layout attribute; names the control does not know are ignored.
    virtual void SetAttribute(const wchar_t* name, const wchar_t* value);
    // Applies a list of items name="value", each followed by exactly one space
    // before the next; stops at the first item that does not fit that form.
    void ApplyAttributeList(const wchar_t* list);

    // Paints background colour, background image, state image, text and
    // border, in that order, where they meet `paintArea`.
    virtual void DoPaint(IRenderContext& render, const UIRect& paintArea);
    // Reacts to input forwarded by the window.
    virtual void DoEvent(const UIEvent& event);
    virtual UICursor GetCursor() const { return UICursor::Arrow; }

    // Asks the window to repaint this control / to run a layout pass.
    void Invalidate();
    void NeedUpdate();

protected:
    virtual void PaintBkColor(IRenderContext& render, const UIRect& paintArea);
    virtual void PaintBkImage(IRenderContext& render, const UIRect& paintArea);
    virtual void PaintStatusImage(IRenderContext& render, const UIRect& paintArea);
    virtual void PaintText(IRenderContext& render);
    virtual void PaintBorder(IRenderContext& render);

private:
    void SetSizeField(int32_t& field, int32_t value);

    IControlHost* m_host = nullptr;
    CControlUI* m_parent = nullptr;

    CUIString m_name;
    CUIString m_text;
    CUIString m_toolTip;
    CUIString m_bkImage;
    uint32_t m_bkColor = 0;
    uint32_t m_borderColor = 0;
    uint32_t m_focusBorderColor = 0;
    UIRect m_borderWidths;

    UIRect m_rect;
    UIPoint m_fixedXY;
    UISize m_fixedSize;
    UISize m_minSize;
    UISize m_maxSize{kDefaultMaxSize, kDefaultMaxSize};
    UIRect m_padding;

    bool m_visible = true;
    bool m_float = false;
    bool m_enabled = true;
    bool m_mouseEnabled = true;
    bool m_focused = false;
};
