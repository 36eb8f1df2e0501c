// CButtonUI: a label that reacts to the mouse and keyboard. Its state
// (hot, pushed, focused, disabled) picks the image it paints, and a
// completed press sends "click" to the window.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/label.h"

class CButtonUI : public CLabelUI {
public:
    CButtonUI();

    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;

    bool IsHot() const { return m_hot; }
    bool IsPushed() const { return m_pushed; }

    void SetEnabled(bool enabled) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    void DoEvent(const UIEvent& event) override;
    UICursor GetCursor() const override { return UICursor::Hand; }

protected:
    int32_t TextHeightMargin() const override;
    uint32_t CurrentTextColor() const override;
    void PaintStatusImage(IRenderContext& render, const UIRect& paintArea) override;

private:
    bool Contains(UIPoint point) const { return GetPos().Contains(point.x, point.y); }
    void SetHot(bool hot);
    void SetPushed(bool pushed);
    void Click();
    enum Image { kNormal, kHot, kPushed, kFocused, kDisabled, kFore, kHotFore, kImageCount };

    // The button's image descriptions, by state; "" for none.
    class ImageTexts {
    public:
        const wchar_t* Get(Image image) const { return m_texts[image].GetData(); }
        bool Has(Image image) const { return !m_texts[image].IsEmpty(); }
        // An empty text removes the description.
        void Set(Image image, const wchar_t* text) { m_texts[image] = text != nullptr ? text : L""; }

    private:
        CUIString m_texts[kImageCount];
    };

    // The state image for the current state; "" when that state has none.
    const wchar_t* StateImage() const;

    struct ImageAttribute;
    static const ImageAttribute kImageAttributes[kImageCount];

    ImageTexts m_images;
    uint32_t m_hotBkColor = 0;
    uint32_t m_hotTextColor = 0;
    uint32_t m_pushedTextColor = 0;
    uint32_t m_focusedTextColor = 0;

    bool m_hot = false;
    bool m_pushed = false;
    bool m_captured = false;   // the left button went down inside and is not yet released
};
