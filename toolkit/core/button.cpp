#include "toolkit/core/button.h"

#include <cwchar>

#include "toolkit/core/int_list.h"

namespace {

constexpr int32_t kButtonTextMargin = 8;

struct ImageAttribute {
    const wchar_t* name;
    CUIString* target;
};

}  // namespace

CButtonUI::CButtonUI() { SetTextStyle(UITextStyle::kCenter | UITextStyle::kVCenter); }

const wchar_t* CButtonUI::GetClass() const { return L"ButtonUI"; }

void* CButtonUI::GetInterface(const wchar_t* name) {
    if (NameIs(name, L"Button")) return this;
    return CLabelUI::GetInterface(name);
}

int32_t CButtonUI::TextHeightMargin() const { return kButtonTextMargin; }

void CButtonUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    const ImageAttribute images[] = {
        {L"normalimage", &m_normalImage},   {L"hotimage", &m_hotImage},
        {L"pushedimage", &m_pushedImage},   {L"focusedimage", &m_focusedImage},
        {L"disabledimage", &m_disabledImage}, {L"foreimage", &m_foreImage},
        {L"hotforeimage", &m_hotForeImage},
    };
    for (const ImageAttribute& image : images) {
        if (NameIs(name, image.name)) {
            *image.target = value;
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
    if (!enabled) {
        m_hot = false;
        m_pushed = false;
        m_captured = false;
    }
}

void CButtonUI::SetHot(bool hot) {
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

const CUIString& CButtonUI::StateImage() const {
    if (!IsEnabled()) return m_disabledImage;
    if (m_pushed) return m_pushedImage;
    if (m_hot) return m_hotImage;
    if (IsFocused()) return m_focusedImage;
    return m_normalImage;
}

void CButtonUI::PaintStatusImage(IRenderContext& render, const UIRect& paintArea) {
    const CUIString& image = StateImage();
    const bool hotWithColorOnly = IsEnabled() && !m_pushed && m_hot && image.IsEmpty() && m_hotBkColor != 0;
    if (hotWithColorOnly) {
        render.FillColor(paintArea, m_hotBkColor);
    } else {
        // A state without an image of its own shows the normal image.
        const CUIString& drawn = image.IsEmpty() ? m_normalImage : image;
        if (!drawn.IsEmpty()) render.DrawImage(GetPos(), paintArea, drawn, nullptr);
    }
    const CUIString& fore = m_hot && !m_hotForeImage.IsEmpty() ? m_hotForeImage : m_foreImage;
    if (!fore.IsEmpty()) render.DrawImage(GetPos(), paintArea, fore, nullptr);
}

uint32_t CButtonUI::CurrentTextColor() const {
    if (IsEnabled()) {
        if (m_pushed && m_pushedTextColor != 0) return m_pushedTextColor;
        if (m_hot && m_hotTextColor != 0) return m_hotTextColor;
        if (IsFocused() && m_focusedTextColor != 0) return m_focusedTextColor;
    }
    return CLabelUI::CurrentTextColor();
}
