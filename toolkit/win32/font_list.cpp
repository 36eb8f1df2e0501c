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

CFontList::CFontList() {
    LOGFONTW lf = DefaultGuiFontDescription();
    m_systemDefault.hFont = ::CreateFontIndirectW(&lf);
    m_systemDefault.sFontName = lf.lfFaceName;
    m_systemDefault.iSize = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
    m_systemDefault.bBold = lf.lfWeight >= FW_BOLD;
    m_systemDefault.bUnderline = lf.lfUnderline != 0;
    m_systemDefault.bItalic = lf.lfItalic != 0;
    Measure(m_systemDefault);
}

CFontList::~CFontList() {
    for (tagTFontInfo* info : m_fonts) {
        if (info->hFont != nullptr) ::DeleteObject(info->hFont);
        delete info;
    }
    if (m_systemDefault.hFont != nullptr) ::DeleteObject(m_systemDefault.hFont);
}

int CFontList::Add(const UIFontSpec& font) {
    if (font.face.IsEmpty()) return -1;
    LOGFONTW lf = DefaultGuiFontDescription();
    ::wcsncpy(lf.lfFaceName, font.face.GetData(), kMaxFaceLength);
    lf.lfFaceName[kMaxFaceLength] = L'\0';
    lf.lfHeight = -font.size;
    // The layout's bold adds the bold weight to the default GUI font's weight.
    if (font.bold) lf.lfWeight += FW_BOLD;
    if (font.underline) lf.lfUnderline = TRUE;
    if (font.italic) lf.lfItalic = TRUE;

    auto* info = new tagTFontInfo;
    info->hFont = ::CreateFontIndirectW(&lf);
    info->sFontName = lf.lfFaceName;
    info->iSize = font.size;
    info->bBold = font.bold;
    info->bUnderline = font.underline;
    info->bItalic = font.italic;
    Measure(*info);
    m_fonts.push_back(info);
    if (font.isDefault) m_default = info;
    return GetCount() - 1;
}

const tagTFontInfo& CFontList::Get(int index) const {
    if (index < 0 || index >= GetCount()) return *m_default;
    return *m_fonts[static_cast<size_t>(index)];
}

void CFontList::Measure(tagTFontInfo& info) {
    HDC dc = ::CreateCompatibleDC(nullptr);
    if (dc == nullptr) return;
    HGDIOBJ old = ::SelectObject(dc, info.hFont != nullptr ? info.hFont : ::GetStockObject(DEFAULT_GUI_FONT));
    ::GetTextMetricsW(dc, &info.tm);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
}
