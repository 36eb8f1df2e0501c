/*
 * Holds the state every control shares and connects it to its window: setters store a value, then
 * ask the host for a repaint (Invalidate), a layout pass (NeedUpdate) or both. Layout attributes
 * arrive as name/value strings and are looked up in a sorted table through a first-character
 * index. Each entry has a function that parses the value and scales lengths to device pixels.
 * DoPaint clips to the control's rectangle and calls the protected paint hooks that subclasses
 * override.
 */
#include "toolkit/core/control.h"

#include <cwchar>

#include "toolkit/core/int_list.h"

namespace {

// Tooltips write a line break as this marker.
constexpr wchar_t kToolTipBreak[] = L"<n>";
// Must equal the number of characters in kToolTipBreak, since ExpandLineBreaks skips that many
// after each marker.
constexpr int kToolTipBreakLength = 3;

CUIString ExpandLineBreaks(const CUIString& text) {
    CUIString out;
    int from = 0;
    // For "a<n>b" the first Find returns 1, so "a" and CR LF are appended and from becomes 4; the
    // next search fails, and the tail "b" follows, giving "a\r\nb".
    for (int at = text.Find(kToolTipBreak); at >= 0; at = text.Find(kToolTipBreak, from)) {
        out += text.Mid(from, at - from);
        out += L"\r\n";
        from = at + kToolTipBreakLength;
    }
    out += text.Mid(from);
    return out;
}

// Attributes every control takes. Accepted without effect, because nothing
// in this toolkit draws or uses them: relativepos, bkcolor1..3, colorhsl,
// borderstyle, borderround, userdata, keyboard, shortcut, menu, virtualwnd.
struct CommonAttribute {
    const wchar_t* name;
    // Receives the control and the raw attribute value; parsing and scaling happen inside each
    // function.
    void (*apply)(CControlUI& control, const wchar_t* value);
};

// A length or a rectangle of a layout attribute, in device pixels.
int32_t ScaledNumber(const CControlUI& control, const wchar_t* value) {
    return control.GetScale().Length(ParseNumber(value));
}

UIRect ScaledRect(const CControlUI& control, const wchar_t* value) {
    return control.GetScale().Rect(ParseRect(value));
}

void ApplyPos(CControlUI& control, const wchar_t* value) {
    // Scaled by its edges: the width is the distance between the scaled edges.
    const UIRect r = ScaledRect(control, value);
    // A negative left or top means the position is given by the right or bottom number.
    control.SetFixedXY(UIPoint{r.left < 0 ? r.right : r.left, r.top < 0 ? r.bottom : r.top});
    // The width is computed in 64 bits so that edges near the 32-bit limits cannot overflow. A
    // right edge left of the left edge gives a negative width, which SetFixedWidth ignores. For
    // "-40,10,-10,30" at unit scale, the fixed x is -10 and the width is 30, so FloatingChildRect
    // puts the right edge 10 pixels inside the parent's right edge.
    control.SetFixedWidth(SaturateInt32(static_cast<int64_t>(r.right) - r.left));
    control.SetFixedHeight(SaturateInt32(static_cast<int64_t>(r.bottom) - r.top));
}

void SetBorderSide(CControlUI& control, int32_t UIRect::*side, const wchar_t* value) {
    // The current widths are read first so that the other three sides keep their values; `side`
    // points to the one member being replaced.
    UIRect widths = control.GetBorderWidths();
    widths.*side = ScaledNumber(control, value);
    control.SetBorderWidths(widths);
}

// Sorted by name, for the index below.
constexpr CommonAttribute kCommonAttributes[] = {
    {L"bkcolor", [](CControlUI& c, const wchar_t* v) { c.SetBkColor(ParseColor(v)); }},
    {L"bkimage", [](CControlUI& c, const wchar_t* v) { c.SetBkImage(v); }},
    {L"bordercolor", [](CControlUI& c, const wchar_t* v) { c.SetBorderColor(ParseColor(v)); }},
    {L"bordersize", [](CControlUI& c, const wchar_t* v) {
         const int32_t w = ScaledNumber(c, v);
         c.SetBorderWidths(UIRect{w, w, w, w});
     }},
    {L"bottombordersize", [](CControlUI& c, const wchar_t* v) { SetBorderSide(c, &UIRect::bottom, v); }},
    {L"enabled", [](CControlUI& c, const wchar_t* v) { c.SetEnabled(ParseBool(v)); }},
    {L"float", [](CControlUI& c, const wchar_t* v) { c.SetFloat(ParseBool(v)); }},
    {L"focusbordercolor", [](CControlUI& c, const wchar_t* v) { c.SetFocusBorderColor(ParseColor(v)); }},
    {L"height", [](CControlUI& c, const wchar_t* v) { c.SetFixedHeight(ScaledNumber(c, v)); }},
    {L"leftbordersize", [](CControlUI& c, const wchar_t* v) { SetBorderSide(c, &UIRect::left, v); }},
    {L"maxheight", [](CControlUI& c, const wchar_t* v) { c.SetMaxHeight(ScaledNumber(c, v)); }},
    {L"maxwidth", [](CControlUI& c, const wchar_t* v) { c.SetMaxWidth(ScaledNumber(c, v)); }},
    {L"minheight", [](CControlUI& c, const wchar_t* v) { c.SetMinHeight(ScaledNumber(c, v)); }},
    {L"minwidth", [](CControlUI& c, const wchar_t* v) { c.SetMinWidth(ScaledNumber(c, v)); }},
    {L"mouse", [](CControlUI& c, const wchar_t* v) { c.SetMouseEnabled(ParseBool(v)); }},
    {L"name", [](CControlUI& c, const wchar_t* v) { c.SetName(v); }},
    {L"padding", [](CControlUI& c, const wchar_t* v) { c.SetPadding(ScaledRect(c, v)); }},
    {L"pos", ApplyPos},
    {L"rightbordersize", [](CControlUI& c, const wchar_t* v) { SetBorderSide(c, &UIRect::right, v); }},
    {L"text", [](CControlUI& c, const wchar_t* v) { c.SetText(v); }},
    {L"tooltip", [](CControlUI& c, const wchar_t* v) { c.SetToolTip(v); }},
    {L"topbordersize", [](CControlUI& c, const wchar_t* v) { SetBorderSide(c, &UIRect::top, v); }},
    {L"visible", [](CControlUI& c, const wchar_t* v) { c.SetVisible(ParseBool(v)); }},
    {L"width", [](CControlUI& c, const wchar_t* v) { c.SetFixedWidth(ScaledNumber(c, v)); }},
};
// A misordered entry stops the build, because the index keeps one contiguous range of positions
// for each first character.
static_assert(IsSortedByName(kCommonAttributes), "the index needs the attributes sorted by name");
constexpr NameIndex kCommonAttributeIndex(kCommonAttributes);

}  // namespace

const wchar_t* CControlUI::GetClass() const { return L"ControlUI"; }

void* CControlUI::GetInterface(const wchar_t* name) {
    return NameIs(name, L"Control") ? this : nullptr;
}

void CControlUI::SetHost(IControlHost* host, CControlUI* parent) {
    m_host = host;
    m_parent = parent;
}

void CControlUI::SetText(const CUIString& text) {
    if (m_text == text) return;
    m_text = text;
    Invalidate();
}

void CControlUI::SetToolTip(const CUIString& text) { m_toolTip = ExpandLineBreaks(text); }

void CControlUI::SetToolTip(const wchar_t* text) {
    // Nearly every tooltip has no line break: it is copied once, in place.
    if (text && !std::wcsstr(text, kToolTipBreak)) {
        m_toolTip = text;
    } else {
        SetToolTip(CUIString(text));
    }
}

void CControlUI::SetBkImage(const CUIString& description) {
    if (m_bkImage == description) return;
    m_bkImage = description;
    Invalidate();
}

void CControlUI::SetBkImage(const wchar_t* description) {
    if (m_bkImage == description) return;
    m_bkImage = description;
    Invalidate();
}

void CControlUI::SetBkColor(uint32_t color) {
    if (m_bkColor == color) return;
    m_bkColor = color;
    Invalidate();
}

// Unlike SetBkColor, this repaints even when the colour is unchanged.
void CControlUI::SetBorderColor(uint32_t color) {
    m_borderColor = color;
    Invalidate();
}

void CControlUI::SetFocusBorderColor(uint32_t color) {
    m_focusBorderColor = color;
    Invalidate();
}

void CControlUI::SetBorderWidths(const UIRect& widths) {
    m_borderWidths = widths;
    Invalidate();
}

void CControlUI::SetPos(const UIRect& rect) {
    m_rect = rect;
    // An inverted rectangle is clamped to zero width or height, so {50,0,30,10} becomes
    // {50,0,50,10}. No repaint or layout pass is requested, because this call is itself part of
    // the layout pass.
    if (m_rect.right < m_rect.left) m_rect.right = m_rect.left;
    if (m_rect.bottom < m_rect.top) m_rect.bottom = m_rect.top;
}

void CControlUI::SetFixedXY(UIPoint xy) {
    // Negative coordinates are kept, unlike sizes, because they count from the parent's right or
    // bottom edge.
    m_fixedXY = xy;
    NeedUpdate();
}

// Sizes and limits are never negative: a negative value is ignored.
void CControlUI::SetSizeField(int32_t& field, int32_t value) {
    if (value < 0) return;
    // A value of 0 is stored like any other, and the layout pass is requested even when the value
    // is unchanged.
    field = value;
    NeedUpdate();
}

void CControlUI::SetFixedWidth(int32_t cx) { SetSizeField(m_fixedSize.cx, cx); }
void CControlUI::SetFixedHeight(int32_t cy) { SetSizeField(m_fixedSize.cy, cy); }
void CControlUI::SetMinWidth(int32_t cx) { SetSizeField(m_minSize.cx, cx); }
void CControlUI::SetMinHeight(int32_t cy) { SetSizeField(m_minSize.cy, cy); }
void CControlUI::SetMaxWidth(int32_t cx) { SetSizeField(m_maxSize.cx, cx); }
void CControlUI::SetMaxHeight(int32_t cy) { SetSizeField(m_maxSize.cy, cy); }

void CControlUI::SetPadding(const UIRect& padding) {
    m_padding = padding;
    NeedUpdate();
}

void CControlUI::SetVisible(bool visible) {
    if (m_visible == visible) return;
    m_visible = visible;
    // Invalidate uses the current rectangle, so hiding the control repaints the area it leaves.
    Invalidate();
    NeedUpdate();
}

void CControlUI::SetFloat(bool floating) {
    if (m_float == floating) return;
    m_float = floating;
    NeedUpdate();
}

void CControlUI::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    // Disabling only repaints; mouse handling stays on, so FindControlAt still finds a disabled
    // control.
    m_enabled = enabled;
    Invalidate();
}

// The available size is ignored: the base asks for its fixed size, where 0 on an axis means
// stretch.
UISize CControlUI::EstimateSize(UISize) const { return m_fixedSize; }

CControlUI* CControlUI::FindControl(const wchar_t* name) {
    return m_name == name ? this : nullptr;
}

CControlUI* CControlUI::FindControlAt(UIPoint point) {
    if (!m_visible || !m_mouseEnabled || !m_rect.Contains(point.x, point.y)) return nullptr;
    return this;
}

void CControlUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    // The lookup compares only the entries that share the name's first character; CContainerUI
    // forwards the names it does not handle to this method.
    if (const CommonAttribute* attribute = kCommonAttributeIndex.Find(name)) attribute->apply(*this, value);
}

void CControlUI::ApplyAttributeList(const wchar_t* list) {
    std::wstring name, value;
    const wchar_t* p = list;
    while (*p) {
        name.clear();
        value.clear();
        // The name ends at '=', a quote or a space. For `name="ok" text="Hi"`, the first pass
        // reads name "name" and value "ok", steps over the single space, then reads the second
        // pair.
        for (; *p && *p != L'=' && *p != L'"' && *p != L' '; ++p) name += *p;
        // p[1] is read only after *p was found to be '=', so the read stays within the string.
        if (name.empty() || *p != L'=' || p[1] != L'"') return;
        p += 2;
        // There is no escape, so a value cannot contain a quote; an empty value such as text="" is
        // applied as an empty string.
        for (; *p && *p != L'"'; ++p) value += *p;
        // An unterminated value ends the list, and attributes already applied stay applied.
        if (*p != L'"') return;
        ++p;
        SetAttribute(name.c_str(), value.c_str());
        // Exactly one space leads to the next item; anything else ends the list.
        if (*p != L' ') return;
        ++p;
    }
}

void CControlUI::DoPaint(IRenderContext& render, const UIRect& paintArea) {
    UIRect area;
    if (!m_visible || !IntersectUIRect(area, paintArea, m_rect)) return;
    PaintBkColor(render, area);
    PaintBkImage(render, area);
    PaintStatusImage(render, area);
    PaintText(render);
    PaintBorder(render);
}

void CControlUI::PaintBkColor(IRenderContext& render, const UIRect& area) {
    if (m_bkColor != 0) render.FillColor(area, m_bkColor);
}

void CControlUI::PaintBkImage(IRenderContext& render, const UIRect& area) {
    if (!m_bkImage.IsEmpty()) render.DrawImage(m_rect, area, m_bkImage, nullptr);
}

void CControlUI::PaintStatusImage(IRenderContext&, const UIRect&) {}

void CControlUI::PaintText(IRenderContext&) {}

void CControlUI::PaintBorder(IRenderContext& render) {
    // The focus colour is used only while the control is focused and when that colour is non-zero;
    // a focused control with focus colour 0 and border colour c still draws c.
    const uint32_t color = m_focused && m_focusBorderColor != 0 ? m_focusBorderColor : m_borderColor;
    const UIRect& w = m_borderWidths;
    if (color == 0 || (w.left <= 0 && w.top <= 0 && w.right <= 0 && w.bottom <= 0)) return;
    render.DrawBorder(m_rect, m_borderWidths, color);
}

void CControlUI::DoEvent(const UIEvent& event) {
    if (event.type == UIEventType::SetFocus || event.type == UIEventType::KillFocus) {
        // The base tracks only focus, repainting so that PaintBorder can switch to or from the
        // focus colour; every other event is ignored.
        m_focused = event.type == UIEventType::SetFocus;
        Invalidate();
    }
}

void CControlUI::Invalidate() {
    // Until SetHost gives the control a window, both calls do nothing, so a control configured
    // before joining a window requests no repaint or layout.
    if (m_host) m_host->Invalidate(m_rect);
}

void CControlUI::NeedUpdate() {
    if (m_host) m_host->NeedUpdate();
}
