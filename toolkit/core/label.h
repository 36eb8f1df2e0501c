// CLabelUI: a control that draws its text on one line, in its own colours,
// font and alignment.
#pragma once

#include "toolkit/core/control.h"

class CLabelUI : public CControlUI {
public:
    CLabelUI();

    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;

    // 0 stands for the window's default colour of that kind.
    uint32_t GetTextColor() const { return m_textColor; }
    void SetTextColor(uint32_t color);
    uint32_t GetDisabledTextColor() const { return m_disabledTextColor; }
    void SetDisabledTextColor(uint32_t color);
    // A font index of the window; -1 is the default font.
    int GetFont() const { return m_font; }
    void SetFont(int index);
    // UITextStyle bits; single line and no prefix are always added when drawing.
    uint32_t GetTextStyle() const { return m_textStyle; }
    void SetTextStyle(uint32_t style);
    // Margins between the control's rectangle and its text.
    void SetTextPadding(const UIRect& padding);

    // Without a fixed height a label asks for its font's height plus a margin.
    UISize EstimateSize(UISize available) const override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;

protected:
    // 96-DPI pixels added to the font height when no height is fixed.
    virtual int32_t TextHeightMargin() const;
    // The colour the text is drawn in now, defaults resolved.
    virtual uint32_t CurrentTextColor() const;
    void PaintText(IRenderContext& render) override;

private:
    uint32_t m_textColor = 0;
    uint32_t m_disabledTextColor = 0;
    int m_font = -1;
    uint32_t m_textStyle;
    UIRect m_textPadding;
};

// Applies the words of an `align` value to a text style: each of "left",
// "center", "right", "top", "vcenter", "bottom" found anywhere in the value,
// in that order.
uint32_t ApplyAlignWords(uint32_t style, const wchar_t* value);
