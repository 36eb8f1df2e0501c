#include "toolkit/core/label.h"

#include <cwchar>

#include "toolkit/core/int_list.h"

namespace {

constexpr int32_t kLabelTextMargin = 4;

// What each align word does to the style bits. "vcenter" contains "center",
// so a value holding it gets both rules, in this order.
struct AlignWord {
    const wchar_t* word;
    uint32_t set;
    uint32_t clear;
};

constexpr AlignWord kAlignWords[] = {
    {L"left", 0, UITextStyle::kCenter | UITextStyle::kRight | UITextStyle::kVCenter},
    {L"center", UITextStyle::kCenter, UITextStyle::kRight},
    {L"right", UITextStyle::kRight, UITextStyle::kCenter | UITextStyle::kVCenter},
    {L"top", 0, UITextStyle::kVCenter | UITextStyle::kBottom},
    {L"vcenter", UITextStyle::kVCenter | UITextStyle::kCenter, UITextStyle::kBottom},
    {L"bottom", UITextStyle::kBottom, UITextStyle::kVCenter},
};

// True when `text` begins with `word`.
bool StartsWith(const wchar_t* text, const wchar_t* word) {
    for (; *word != L'\0'; ++text, ++word) {
        if (*text != *word) return false;
    }
    return true;
}

}  // namespace

uint32_t ApplyAlignWords(uint32_t style, const wchar_t* value) {
    // One pass over the value notes every word that occurs in it; the rules
    // then apply in table order, as if each word were searched for in turn.
    constexpr size_t kWordCount = sizeof(kAlignWords) / sizeof(kAlignWords[0]);
    static_assert(kWordCount <= 32, "one bit per word");
    uint32_t found = 0;
    for (const wchar_t* p = value ? value : L""; *p != L'\0'; ++p) {
        for (size_t i = 0; i < kWordCount; ++i) {
            if (StartsWith(p, kAlignWords[i].word)) found |= 1u << i;
        }
    }
    for (size_t i = 0; i < kWordCount; ++i) {
        if (found & (1u << i)) style = (style & ~kAlignWords[i].clear) | kAlignWords[i].set;
    }
    return style;
}

CLabelUI::CLabelUI() : m_textStyle(UITextStyle::kVCenter) {}

const wchar_t* CLabelUI::GetClass() const { return L"LabelUI"; }

void* CLabelUI::GetInterface(const wchar_t* name) {
    if (NameIs(name, L"Label")) return this;
    return CControlUI::GetInterface(name);
}

void CLabelUI::SetTextColor(uint32_t color) {
    m_textColor = color;
    Invalidate();
}

void CLabelUI::SetDisabledTextColor(uint32_t color) {
    m_disabledTextColor = color;
    Invalidate();
}

void CLabelUI::SetFont(int index) {
    m_font = index;
    NeedUpdate();
}

void CLabelUI::SetTextStyle(uint32_t style) {
    m_textStyle = style;
    Invalidate();
}

void CLabelUI::SetTextPadding(const UIRect& padding) {
    m_textPadding = padding;
    Invalidate();
}

int32_t CLabelUI::TextHeightMargin() const { return kLabelTextMargin; }

UISize CLabelUI::EstimateSize(UISize available) const {
    UISize size = CControlUI::EstimateSize(available);
    if (size.cy == 0 && GetHost()) size.cy = GetHost()->GetFontHeight(m_font) + GetScale().Length(TextHeightMargin());
    return size;
}

void CLabelUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    // Accepted without effect, as this toolkit draws plain text only:
    // showhtml, enabledeffect, rhaa, the trans*, gradient*, shadow* and
    // stroke* attributes, textcolor1.
    if (NameIs(name, L"textcolor")) SetTextColor(ParseColor(value));
    else if (NameIs(name, L"disabledtextcolor")) SetDisabledTextColor(ParseColor(value));
    else if (NameIs(name, L"align")) SetTextStyle(ApplyAlignWords(m_textStyle, value));
    else if (NameIs(name, L"endellipsis")) {
        SetTextStyle(ParseBool(value) ? m_textStyle | UITextStyle::kEndEllipsis
                                      : m_textStyle & ~UITextStyle::kEndEllipsis);
    }
    else if (NameIs(name, L"font")) SetFont(ParseNumber(value));
    else if (NameIs(name, L"textpadding")) SetTextPadding(GetScale().Rect(ParseRect(value)));
    else CControlUI::SetAttribute(name, value);
}

uint32_t CLabelUI::CurrentTextColor() const {
    if (!IsEnabled()) return m_disabledTextColor != 0 ? m_disabledTextColor : UIDefaultColor::kDisabledText;
    return m_textColor != 0 ? m_textColor : UIDefaultColor::kText;
}

void CLabelUI::PaintText(IRenderContext& render) {
    if (GetText().IsEmpty()) return;
    render.DrawText(DeflateRect(GetPos(), m_textPadding), GetText(), CurrentTextColor(), m_font,
                    m_textStyle | UITextStyle::kSingleLine | UITextStyle::kNoPrefix);
}
