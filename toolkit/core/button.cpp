/*
 * A label that acts as a push button. Mouse and key events move it between hot, pushed and
 * captured, and those flags pick the state image, the fore image and the text colour it paints
 * with. A press followed by a release inside the button, or Space or Return while it has focus,
 * sends a "click" notification to its host. Attributes from markup fill the image table and the
 * hot, pushed and focused colours.
 */
#include "toolkit/core/button.h"

#include <cwchar>

#include "toolkit/core/int_list.h"

namespace {

constexpr int32_t kButtonTextMargin = 8;

}  // namespace

// The state and fore images, by attribute name: one table for all buttons.
struct CButtonUI::ImageAttribute {
    const wchar_t* name;
    Image image;
};

const CButtonUI::ImageAttribute CButtonUI::kImageAttributes[] = {
    {L"normalimage", kNormal},     {L"hotimage", kHot},   {L"pushedimage", kPushed}, {L"focusedimage", kFocused},
    {L"disabledimage", kDisabled}, {L"foreimage", kFore}, {L"hotforeimage", kHotFore},
};

CButtonUI::CButtonUI() { SetTextStyle(UITextStyle::kCenter | UITextStyle::kVCenter); }

const wchar_t* CButtonUI::GetClass() const { return L"ButtonUI"; }

void* CButtonUI::GetInterface(const wchar_t* name) {
    if (NameIs(name, L"Button")) return this;
    return CLabelUI::GetInterface(name);
}

int32_t CButtonUI::TextHeightMargin() const { return kButtonTextMargin; }

// Image attributes repaint at once; colour attributes wait for the next paint. Unknown names go on
// to the label.
void CButtonUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    for (const ImageAttribute& attribute : kImageAttributes) {
        if (NameIs(name, attribute.name)) {
            m_images.Set(attribute.image, value);
            Invalidate();
            return;
        }
    }
    if (NameIs(name, L"hotbkcolor")) m_hotBkColor = ParseColor(value);
    else if (NameIs(name, L"hottextcolor")) m_hotTextColor = ParseColor(value);
    else if (NameIs(name, L"pushedtextcolor")) m_pushedTextColor = ParseColor(value);
    else if (NameIs(name, L"focusedtextcolor")) m_focusedTextColor = ParseColor(value);
    else CLabelUI::SetAttribute(name, value);
}

void CButtonUI::SetEnabled(bool enabled) {
    CLabelUI::SetEnabled(enabled);
    // Clearing the flags stops a re-enabled button from coming back hot or halfway through a
    // press.
    if (!enabled) {
        m_hot = false;
        m_pushed = false;
        m_captured = false;
    }
}

void CButtonUI::SetHot(bool hot) {
    // An unchanged state causes no repaint.
    if (m_hot == hot) return;
    m_hot = hot;
    Invalidate();
}

void CButtonUI::SetPushed(bool pushed) {
    if (m_pushed == pushed) return;
    m_pushed = pushed;
    Invalidate();
}

void CButtonUI::Click() {
    if (GetHost()) GetHost()->SendNotify(this, L"click");
}

// A disabled or hidden button ignores events after the label has seen them. For example, a press
// inside, a move out and a release there gives pushed false while outside, and no click.
void CButtonUI::DoEvent(const UIEvent& event) {
    CLabelUI::DoEvent(event);
    if (!IsEnabled() || !IsVisible()) return;
    switch (event.type) {
    case UIEventType::MouseEnter:
        SetHot(true);
        if (m_captured) SetPushed(true);
        break;
    case UIEventType::MouseLeave:
        SetHot(false);
        SetPushed(false);
        break;
    case UIEventType::MouseMove:
        SetHot(Contains(event.point));
        if (m_captured) SetPushed(Contains(event.point));
        break;
    case UIEventType::ButtonDown:
        if (!Contains(event.point)) break;
        m_captured = true;
        SetPushed(true);
        break;
    case UIEventType::ButtonUp:
        // A release with no press inside the button first is ignored.
        if (!m_captured) break;
        m_captured = false;
        SetPushed(false);
        if (Contains(event.point)) Click();
        break;
    case UIEventType::KeyDown:
        if (IsFocused() && (event.key == UIKey::kSpace || event.key == UIKey::kReturn)) Click();
        break;
    case UIEventType::SetFocus:
    case UIEventType::KillFocus:
        break;
    }
}

// Order of preference: disabled, pushed, hot, focused, normal.
const wchar_t* CButtonUI::StateImage() const {
    if (!IsEnabled()) return m_images.Get(kDisabled);
    if (m_pushed) return m_images.Get(kPushed);
    if (m_hot) return m_images.Get(kHot);
    if (IsFocused()) return m_images.Get(kFocused);
    return m_images.Get(kNormal);
}

void CButtonUI::PaintStatusImage(IRenderContext& render, const UIRect& paintArea) {
    const wchar_t* image = StateImage();
    // A colour of 0 counts as unset, so a hot button without a hot image falls back to the normal
    // image.
    const bool hotWithColorOnly = IsEnabled() && !m_pushed && m_hot && *image == L'\0' && m_hotBkColor != 0;
    if (hotWithColorOnly) {
        render.FillColor(paintArea, m_hotBkColor);
    } else {
        // A state without an image of its own shows the normal image.
        const wchar_t* drawn = *image == L'\0' ? m_images.Get(kNormal) : image;
        if (*drawn != L'\0') render.DrawImage(GetPos(), paintArea, drawn, nullptr);
    }
    // The hot fore image replaces the fore image only while hot and only when one is set.
    const wchar_t* fore = m_images.Get(m_hot && m_images.Has(kHotFore) ? kHotFore : kFore);
    if (*fore != L'\0') render.DrawImage(GetPos(), paintArea, fore, nullptr);
}

// A text colour of 0 counts as unset. A disabled button always takes the label's colour.
uint32_t CButtonUI::CurrentTextColor() const {
    if (IsEnabled()) {
        if (m_pushed && m_pushedTextColor != 0) return m_pushedTextColor;
        if (m_hot && m_hotTextColor != 0) return m_hotTextColor;
        if (IsFocused() && m_focusedTextColor != 0) return m_focusedTextColor;
    }
    return CLabelUI::CurrentTextColor();
}
