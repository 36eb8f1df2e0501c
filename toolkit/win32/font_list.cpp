#include "toolkit/win32/font_list.h"

#include <cwchar>

namespace {

// LOGFONTW holds the face name in 32 characters including the terminator.
constexpr int kMaxFaceLength = LF_FACESIZE - 1;

LOGFONTW DefaultGuiFontDescription() {
    LOGFONTW lf = {};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    lf.lfCharSet = DEFAULT_CHARSET;
    return lf;
}

}  // namespace

CFontList::CFontList() { m_systemDefault.systemDefault = true; }

CFontList::~CFontList() {
    for (Slot* slot : m_fonts) {
        if (slot->info.hFont != nullptr) ::DeleteObject(slot->info.hFont);
        delete slot;
    }
    if (m_systemDefault.info.hFont != nullptr) ::DeleteObject(m_systemDefault.info.hFont);
}

int CFontList::Add(const UIFontRequest& font) {
    if (font.face.IsEmpty()) return -1;
    auto* slot = new Slot;
    slot->request = font;
    m_fonts.push_back(slot);
    if (font.isDefault) m_default = slot;
    return GetCount() - 1;
}

const tagTFontInfo& CFontList::Get(int index) const {
    Slot& slot = index < 0 || index >= GetCount() ? *m_default : *m_fonts[static_cast<size_t>(index)];
    Make(slot);
    return slot.info;
}

void CFontList::Make(Slot& slot) {
    if (slot.made) return;
    slot.made = true;
    LOGFONTW lf = DefaultGuiFontDescription();
    tagTFontInfo& info = slot.info;
    if (slot.systemDefault) {
        info.iSize = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
        info.bBold = lf.lfWeight >= FW_BOLD;
        info.bUnderline = lf.lfUnderline != 0;
        info.bItalic = lf.lfItalic != 0;
    } else {
        const UIFontRequest& font = slot.request;
        ::wcsncpy(lf.lfFaceName, font.face.GetData(), kMaxFaceLength);
        lf.lfFaceName[kMaxFaceLength] = L'\0';
        lf.lfHeight = -font.size;
        // The layout's bold adds the bold weight to the default GUI font's weight.
        if (font.bold) lf.lfWeight += FW_BOLD;
        if (font.underline) lf.lfUnderline = TRUE;
        if (font.italic) lf.lfItalic = TRUE;
        info.iSize = font.size;
        info.bBold = font.bold;
        info.bUnderline = font.underline;
        info.bItalic = font.italic;
    }
    info.hFont = ::CreateFontIndirectW(&lf);
    info.sFontName = lf.lfFaceName;
    Measure(info);
}

void CFontList::Measure(tagTFontInfo& info) {
    HDC dc = ::CreateCompatibleDC(nullptr);
    if (dc == nullptr) return;
    HGDIOBJ old = ::SelectObject(dc, info.hFont != nullptr ? info.hFont : ::GetStockObject(DEFAULT_GUI_FONT));
    ::GetTextMetricsW(dc, &info.tm);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
}
