/*
 * Builds a window's GDI fonts on first use. Add files each request in its own heap slot. Get picks
 * a slot, or the default one for any index outside the list, and has Make fill it in once. Make
 * starts from the stock GUI font's description and either keeps its size and styles (the system
 * default) or lays the request's face, size and styles over it. It then creates the font and
 * measures it in a memory DC.
 */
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

int CFontList::Add(const UIFontRequest& font) {
    m_fonts.push_back(std::make_unique<Slot>());
    Slot* slot = m_fonts.back().get();
    slot->request = font;
    // When several requests are flagged default, the last one added wins.
    if (font.isDefault) m_default = slot;
    return GetCount() - 1;
}

const tagTFontInfo& CFontList::Get(int index) const {
    // unique_ptr and the default pointer both give a non-const Slot, so a const Get can still make
    // the font.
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
        // A negative lfHeight is a character height and a positive one a cell height. Either way
        // its magnitude is kept, so -12 and 12 both give 12.
        info.iSize = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
        info.bBold = lf.lfWeight >= FW_BOLD;
        info.bUnderline = lf.lfUnderline != 0;
        info.bItalic = lf.lfItalic != 0;
    } else {
        const UIFontRequest& font = slot.request;
        ::wcsncpy(lf.lfFaceName, font.face.GetData(), kMaxFaceLength);
        // wcsncpy leaves no terminator when the face has 31 or more characters. This forces one,
        // so a longer face is cut to 31.
        lf.lfFaceName[kMaxFaceLength] = L'\0';
        // Negative asks for a character height: a size of 16 gives -16.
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
    info.hFont.Reset(::CreateFontIndirectW(&lf));
    info.sFontName = lf.lfFaceName;
    Measure(info);
}

void CFontList::Measure(tagTFontInfo& info) {
    const ScopedMemoryDC dc(::CreateCompatibleDC(nullptr));
    // With no DC, tm keeps its zeroed metrics.
    if (!dc) return;
    // A font that CreateFontIndirectW refused is measured as the stock GUI font, so callers still
    // get usable metrics.
    const ScopedSelectObject selected(dc.Get(),
                                      info.hFont ? info.hFont.Get() : ::GetStockObject(DEFAULT_GUI_FONT));
    ::GetTextMetricsW(dc.Get(), &info.tm);
}
