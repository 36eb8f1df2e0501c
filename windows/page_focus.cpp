/*
 * Works out whether the page's focus takes typing by starting at the browser's document and
 * following the active element down through frame documents. A document in design mode counts as
 * typing at once; the first active element that is not a frame is judged by TakesTyping. A failed
 * call, a missing tag, a frame document that cannot be read, or nesting past the depth limit all
 * give Unknown.
 */
#include "windows/page_focus.h"

#include <mshtml.h>

#include "toolkit/win32/scoped_win.h"
#include "windows/core/page_key_rules.h"

namespace {

// Frames inside frames are followed this deep at most.
constexpr int kMaxFrameDepth = 8;

// A null BSTR reads as an empty string, so the comparisons and inputType never see null.
const wchar_t* TextOf(const ScopedBstr& text) { return text ? text.Get() : L""; }

bool IsFrame(const wchar_t* tag) { return ::lstrcmpiW(tag, L"IFRAME") == 0 || ::lstrcmpiW(tag, L"FRAME") == 0; }

// A whole document is editable in design mode.
bool InDesignMode(IHTMLDocument2* document) {
    ScopedBstr mode;
    return SUCCEEDED(document->get_designMode(mode.Put())) && ::lstrcmpiW(TextOf(mode), L"on") == 0;
}

// The document shown in a frame element; null where the page may not look
// into it (another site's) or it has none.
ScopedComPtr<IHTMLDocument2> FrameDocument(IHTMLElement* element) {
    const ScopedComQIPtr<IHTMLFrameBase2> frame(element);
    ScopedComPtr<IHTMLWindow2> window;
    if (!frame || FAILED(frame->get_contentWindow(window.Put())) || !window) return nullptr;
    ScopedComPtr<IHTMLDocument2> document;
    if (FAILED(window->get_document(document.Put()))) return nullptr;
    return document;
}

bool ElementTakesTyping(IHTMLElement* element, const wchar_t* tag) {
    // Starts as a plain, writable element with no input type; only what the element answers
    // overrides that, so an element without these interfaces keeps the defaults.
    FocusedElement focused{tag, L"", false, false};
    VARIANT_BOOL editable = VARIANT_FALSE;
    if (const ScopedComQIPtr<IHTMLElement3> element3(element);
        element3 && SUCCEEDED(element3->get_isContentEditable(&editable))) {
        focused.contentEditable = editable == VARIANT_TRUE;
    }
    ScopedBstr type;
    if (const ScopedComQIPtr<IHTMLInputElement> input(element); input) {
        VARIANT_BOOL readOnly = VARIANT_FALSE;
        if (SUCCEEDED(input->get_readOnly(&readOnly))) focused.readOnly = readOnly == VARIANT_TRUE;
        if (SUCCEEDED(input->get_type(type.Put()))) focused.inputType = TextOf(type);
    }
    return TakesTyping(focused);
}

}  // namespace

PageFocus FocusOf(IWebBrowser2* browser) {
    if (browser == nullptr) return PageFocus::Unknown;
    ScopedComPtr<IDispatch> dispatch;
    if (FAILED(browser->get_Document(dispatch.Put())) || !dispatch) return PageFocus::Unknown;
    ScopedComPtr<IHTMLDocument2> document = ScopedComQIPtr<IHTMLDocument2>(dispatch.Get());
    // depth runs from 0 to kMaxFrameDepth inclusive: the top document and up to eight nested frame
    // documents are asked. A frame at the ninth level, or an unreadable frame document (null),
    // ends the loop with Unknown.
    for (int depth = 0; document && depth <= kMaxFrameDepth; ++depth) {
        if (InDesignMode(document.Get())) return PageFocus::Typing;
        ScopedComPtr<IHTMLElement> active;
        ScopedBstr tag;
        if (FAILED(document->get_activeElement(active.Put())) || !active || FAILED(active->get_tagName(tag.Put())) ||
            !tag) {
            return PageFocus::Unknown;
        }
        if (!IsFrame(tag.Get()))
            return ElementTakesTyping(active.Get(), tag.Get()) ? PageFocus::Typing : PageFocus::NotTyping;
        document = FrameDocument(active.Get());
    }
    return PageFocus::Unknown;
}
