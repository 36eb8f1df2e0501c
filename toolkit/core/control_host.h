// The boundary between the platform-free control tree and the window that
// shows it. Controls reach their window only through IControlHost and paint
// only through IRenderContext; the Win32 paint manager implements both, and
// tests implement them with fakes that record what was asked.
#pragma once

#include <cstdint>

#include "toolkit/core/geometry.h"
#include "toolkit/core/ui_string.h"

class CControlUI;

// Text style bits handed to IRenderContext::DrawText. They are this core's
// own values; the Win32 painter maps each bit to its DT_* counterpart.
// Left and top alignment are the absence of the other bits.
namespace UITextStyle {
constexpr uint32_t kLeft = 0;                 // DT_LEFT
constexpr uint32_t kTop = 0;                  // DT_TOP
constexpr uint32_t kCenter = 0x0001;          // DT_CENTER
constexpr uint32_t kRight = 0x0002;           // DT_RIGHT
constexpr uint32_t kVCenter = 0x0004;         // DT_VCENTER
constexpr uint32_t kBottom = 0x0008;          // DT_BOTTOM
constexpr uint32_t kSingleLine = 0x0010;      // DT_SINGLELINE
constexpr uint32_t kNoPrefix = 0x0020;        // DT_NOPREFIX
constexpr uint32_t kEndEllipsis = 0x0040;     // DT_END_ELLIPSIS
}  // namespace UITextStyle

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
    int size = 12;            // character height in pixels
    bool bold = false;
    bool underline = false;
    bool italic = false;
    bool isDefault = false;   // also becomes the window's default font
};

// Input the Win32 layer forwards to a control. Points are client coordinates.
enum class UIEventType {
    MouseEnter,
    MouseLeave,
    MouseMove,
    ButtonDown,     // left button pressed
    ButtonUp,       // left button released
    KeyDown,
    SetFocus,
    KillFocus,
};

// Key codes used in UIEvent::key (the same numbers as the virtual-key codes).
namespace UIKey {
constexpr uint32_t kReturn = 0x0D;
constexpr uint32_t kSpace = 0x20;
}  // namespace UIKey

struct UIEvent {
    UIEventType type = UIEventType::MouseMove;
    UIPoint point;
    uint32_t key = 0;
};

// Cursor a control wants while the pointer is over it.
enum class UICursor {
    Arrow,
    Hand,
};

// What a control needs from its window.
class IControlHost {
public:
    virtual ~IControlHost() = default;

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
    virtual void PreloadImage(const wchar_t* name, const wchar_t* restype, uint32_t mask) = 0;

    // Creates a control for an element name the core does not build itself
    // (ActiveX, WebBrowser); null when the window does not know the name.
    // The builder takes ownership of what is returned.
    virtual CControlUI* CreateControl(const wchar_t* elementName) = 0;

    // The platform's handle of the window (an HWND on Windows), for controls
    // that host a platform control of their own; null without a window.
    virtual void* GetNativeWindow() const { return nullptr; }
};

// The painter controls draw through. Rectangles are client coordinates;
// colours are 0xAARRGGBB.
class IRenderContext {
public:
    virtual ~IRenderContext() = default;

    virtual void FillColor(const UIRect& rect, uint32_t color) = 0;

    // Draws the image named by `description` over `controlRect`, clipped to
    // `paintArea`. `modify` is a second description whose items override
    // those of the first, or null.
    virtual void DrawImage(const UIRect& controlRect, const UIRect& paintArea,
                           const wchar_t* description, const wchar_t* modify) = 0;

    // Draws text in `rect` with `font` (an index as for GetFontHeight) and
    // a UITextStyle combination. Only the colour's red, green and blue count.
    virtual void DrawText(const UIRect& rect, const wchar_t* text, uint32_t color,
                          int font, uint32_t style) = 0;

    // Draws a border inside `rect`; `widths` holds the thickness of the
    // left, top, right and bottom sides.
    virtual void DrawBorder(const UIRect& rect, const UIRect& widths, uint32_t color) = 0;
};
