// The fonts of one window: the default font, made from the system's default
// GUI font, and the list declared by the layout's Font elements, numbered from
// 0 in document order.
//
// Each GDI font is created and measured the first time Get hands it out, not
// when it is declared: building a layout then costs no GDI work, and a font
// that is never drawn or measured is never made. Callers see the same handle
// and metrics either way.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "toolkit/core/control_host.h"
#include "toolkit/core/ui_string.h"
#include "toolkit/win32/scoped_win.h"

struct tagTFontInfo {
    ScopedFont hFont;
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
    CFontList(const CFontList&) = delete;
    CFontList& operator=(const CFontList&) = delete;

    // Appends a font and returns its index. An empty face name is a name
    // like any other: the font takes its index, and the system picks its
    // face. A font flagged default also becomes the default.
    int Add(const UIFontRequest& font);

    int GetCount() const { return static_cast<int>(m_fonts.size()); }
    // The font at `index`, or the default font for -1 and any index outside the list.
    const tagTFontInfo& Get(int index) const;
    const tagTFontInfo& GetDefault() const { return Get(-1); }

private:
    // A declared font and, once made, its handle and metrics.
    struct Slot {
        UIFontRequest request;       // unused for the system default
        bool systemDefault = false;
        bool made = false;
        tagTFontInfo info;
    };

    // Creates the slot's font and measures it, once.
    static void Make(Slot& slot);
    // Fills in the text metrics of the font's handle.
    static void Measure(tagTFontInfo& info);

    // Slots are held by pointer so that m_default stays valid as the list
    // grows. Get is const for its callers but makes fonts on first use,
    // hence the mutable system default.
    std::vector<std::unique_ptr<Slot>> m_fonts;
    mutable Slot m_systemDefault;
    Slot* m_default = &m_systemDefault;
};
