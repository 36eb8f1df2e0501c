// The fonts of one window: the default font, made from the system's default
// GUI font, and the list declared by the layout's Font elements, numbered from
// 0 in document order.
#pragma once

#include <windows.h>

#include <vector>

#include "toolkit/core/control_host.h"
#include "toolkit/core/ui_string.h"

struct tagTFontInfo {
    HFONT hFont = nullptr;
    CUIString sFontName;
    int iSize = 0;
    bool bBold = false;
    bool bUnderline = false;
    bool bItalic = false;
    TEXTMETRICW tm = {};
};

class CFontList {
public:
    CFontList();
    ~CFontList();
    CFontList(const CFontList&) = delete;
    CFontList& operator=(const CFontList&) = delete;

    // Appends a font and returns its index; a font without a face name adds
    // nothing and returns -1. A font flagged default also becomes the default.
    int Add(const UIFontSpec& font);

    int GetCount() const { return static_cast<int>(m_fonts.size()); }
    // The font at `index`, or the default font for -1 and any index outside the list.
    const tagTFontInfo& Get(int index) const;
    const tagTFontInfo& GetDefault() const { return *m_default; }

private:
    // Fills in the text metrics of the font's handle.
    static void Measure(tagTFontInfo& info);

    // Fonts are held by pointer so that m_default stays valid as the list grows.
    std::vector<tagTFontInfo*> m_fonts;
    tagTFontInfo m_systemDefault;
    const tagTFontInfo* m_default = &m_systemDefault;
};
