// Where the focus of a page is, as far as Backspace goes: in something that
// takes typing (a text field, an input, editable content), somewhere else,
// or not known (no document, an element of a frame the page may not look
// into).
#pragma once

#include <windows.h>
#include <exdisp.h>

enum class PageFocus {
    Typing,
    NotTyping,
    Unknown,
};

// Asks the browser's document for its active element, and a frame's
// document for its own where the active element is a frame.
PageFocus FocusOf(IWebBrowser2* browser);
