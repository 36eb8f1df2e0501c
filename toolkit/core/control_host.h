// What a control needs from the window that shows it. The Win32 paint
// manager implements it; tests implement it with fakes that record what was
// asked. Input reaches controls as UIEvent (ui_event.h) and painting goes
// through IRenderContext (render_context.h).
#pragma once

#include <cstdint>

#include "toolkit/core/display_scale.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/ui_string.h"

class CControlUI;

// Default colours of a window, 0xAARRGGBB.
namespace UIDefaultColor {
constexpr uint32_t kText = 0xFF000000u;
constexpr uint32_t kDisabledText = 0xFFA7A6AAu;
constexpr uint32_t kLink = 0xFF0000FFu;
constexpr uint32_t kLinkHover = 0xFFD3215Fu;
constexpr uint32_t kSelectedBackground = 0xFFBAE4FFu;
}  // namespace UIDefaultColor

// Font declared by a layout's Font element.
struct UIFontRequest {
    CUIString face;
    int size = 12;            // character height in device pixels
    bool bold = false;
    bool underline = false;
    bool italic = false;
    bool isDefault = false;   // also becomes the window's default font
};

// What a control needs from its window.
class IControlHost {
public:
    virtual ~IControlHost() = default;

    // The display scale the window's layout is read at: lengths in layout
    // attributes are 96-DPI pixels and are scaled by it as they are applied.
    virtual UIScale GetScale() const { return UIScale(); }

    // Height in pixels of font `index`; -1 or any index outside the font list
    // means the window's default font.
    virtual int GetFontHeight(int index) const = 0;

    // Repaint this part of the client area.
    virtual void Invalidate(const UIRect& rect) = 0;

    // A position, size, floating flag or visibility changed: run a layout pass
    // before the next paint.
    virtual void NeedUpdate() = 0;

    // Tell the window about something a control did ("click", ...).
    virtual void SendNotify(CControlUI* control, const wchar_t* type) = 0;

    // Default attribute lists stored by the builder from Default elements.
    // GetDefaultAttributeList returns null when none is stored for the name.
    virtual void AddDefaultAttributeList(const wchar_t* elementName, const wchar_t* list) = 0;
    virtual const wchar_t* GetDefaultAttributeList(const wchar_t* elementName) const = 0;

    // One attribute of the layout's Window root element, in document order.
    virtual void SetWindowAttribute(const wchar_t* name, const wchar_t* value) = 0;

    // Resource elements: a Font appends to the font list; an Image is loaded
    // into the window's image cache now. restype is "" for package images.
    virtual void AddFont(const UIFontRequest& font) = 0;
    // How many fonts the list holds: the index the next AddFont gets.
    virtual int GetFontCount() const = 0;
    virtual void PreloadImage(const wchar_t* name, const wchar_t* restype, uint32_t mask) = 0;

    // Creates a control for an element name the core does not build itself
    // (ActiveX, WebBrowser); null when the window does not know the name.
    // The builder takes ownership of what is returned.
    virtual CControlUI* CreateControl(const wchar_t* elementName) = 0;

    // The platform's handle of the window (an HWND on Windows), for controls
    // that host a platform control of their own; null without a window.
    virtual void* GetNativeWindow() const { return nullptr; }
};
