/*
 * Ties one window to its control tree: it owns the root control, lays it out on the next paint
 * after anything marks it stale, paints the tree onto a kept canvas and copies that to the window
 * or hands it whole to a layered window, and turns mouse and key messages into control events for
 * the hovered, captured and focused controls. Each instance registers with the message loop for
 * its lifetime, and the loop routes pre-dispatch messages to its filters; the static members read
 * and write the process record.
 */
#include "toolkit/win32/paint_manager.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "toolkit/core/control.h"
#include "toolkit/core/dialog_builder.h"
#include "toolkit/core/int_list.h"
#include "toolkit/core/pointer_list.h"
#include "toolkit/win32/activex.h"
#include "toolkit/win32/message_loop.h"
#include "toolkit/win32/render_gdi.h"
#include "toolkit/win32/ui_process.h"
#include "toolkit/win32/web_browser.h"
#include "toolkit/win32/win_geometry.h"

namespace {

// Goes through short so that coordinates left of or above the client area stay negative: a LOWORD
// of 0xFFFF becomes -1, not 65535, as can happen while the mouse is captured.
POINT PointFromLParam(LPARAM lParam) {
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

// A point no control contains: a release reported there never clicks.
constexpr POINT kNowhere = {INT_MIN, INT_MIN};

// Largest opacity of a window.
constexpr int32_t kOpaque = 255;

}  // namespace

// --- process-wide: the process record -------------------------------------

void CPaintManagerUI::SetInstance(HINSTANCE instance) { UIProcess().instance = instance; }
HINSTANCE CPaintManagerUI::GetInstance() { return UIProcess().instance; }
void CPaintManagerUI::SetResourceDll(HINSTANCE instance) { UIProcess().resourceDll = instance; }
// The module set for resources, or the instance when none was set.
HINSTANCE CPaintManagerUI::GetResourceDll() { return UIProcess().ResourceModule(); }
void CPaintManagerUI::SetResourcePath(const wchar_t* path) { UIProcess().resourcePath = path; }
const CUIString& CPaintManagerUI::GetResourcePath() { return UIProcess().resourcePath; }
void CPaintManagerUI::SetResourceZip(const void* bytes, size_t size) { UIProcess().skin.OpenArchive(bytes, size); }
// Reports an opened package as the name "membuffer" and no package as an empty string; the bytes
// themselves come from GetResourceArchive.
const wchar_t* CPaintManagerUI::GetResourceZip() { return GetResourceArchive() != nullptr ? L"membuffer" : L""; }
CZipArchive* CPaintManagerUI::GetResourceArchive() { return UIProcess().skin.Archive(); }
void CPaintManagerUI::SetProcessScale(const UIScale& scale) { UIProcess().scale = scale; }
const UIScale& CPaintManagerUI::GetProcessScale() { return UIProcess().scale; }
void CPaintManagerUI::MessageLoop() { UIMessageLoop::Run(); }
bool CPaintManagerUI::TranslateMessage(MSG* msg) { return UIMessageLoop::Translate(msg); }
void CPaintManagerUI::AddTranslateAccelerator(ITranslateAccelerator* t) { UIMessageLoop::AddTranslateAccelerator(t); }
void CPaintManagerUI::RemoveTranslateAccelerator(ITranslateAccelerator* t) {
    UIMessageLoop::RemoveTranslateAccelerator(t);
}

// --- per window ------------------------------------------------------------

CPaintManagerUI::CPaintManagerUI() { UIMessageLoop::AddWindow(this); }

// Leaves the loop first, so that no message reaches the filters of a manager being torn down; the
// manager owns the root and deletes the whole tree with it.
CPaintManagerUI::~CPaintManagerUI() {
    UIMessageLoop::RemoveWindow(this);
    delete m_root;
}

// Layout waits for the first paint, which knows the client size.
void CPaintManagerUI::Init(HWND window, const UIScale& scale) {
    m_window = window;
    m_images.SetScale(scale);
    m_needLayout = true;
}

void CPaintManagerUI::AttachDialog(CControlUI* root) {
    // Attaching the current root again must not delete it.
    if (root == m_root) return;
    // Hover, capture and focus point into the old tree, which is deleted next.
    m_hover = m_captured = m_focus = nullptr;
    delete m_root;
    m_root = root;
    if (m_root != nullptr) m_root->SetHost(this, nullptr);
    NeedUpdate();
}

CControlUI* CPaintManagerUI::FindControl(const wchar_t* name) const {
    return m_root != nullptr ? m_root->FindControl(name) : nullptr;
}

CControlUI* CPaintManagerUI::FindControl(POINT point) const {
    return m_root != nullptr ? m_root->FindControlAt(ToUIPoint(point)) : nullptr;
}

void CPaintManagerUI::SetInitSize(int cx, int cy) {
    m_settings.initSize = UISize{cx, cy};
    // The size is kept even before a window exists; an existing window is resized in place,
    // without moving, reordering or activating it.
    if (m_window != nullptr) {
        ::SetWindowPos(m_window, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CPaintManagerUI::SetSizeBox(const RECT& box) { m_settings.sizeBox = ToUIRect(box); }
void CPaintManagerUI::SetCaptionRect(const RECT& caption) { m_settings.caption = ToUIRect(caption); }

void CPaintManagerUI::SetRoundCorner(int cx, int cy) { m_settings.roundCorner = UISize{cx, cy}; }
void CPaintManagerUI::SetMinInfo(int cx, int cy) { m_settings.minInfo = UISize{cx, cy}; }
void CPaintManagerUI::SetMaxInfo(int cx, int cy) { m_settings.maxInfo = UISize{cx, cy}; }

const tagTImageInfo* CPaintManagerUI::AddImage(const wchar_t* name, ScopedBitmap bitmap, int width, int height,
                                               bool alpha) {
    return m_images.Add(name, std::move(bitmap), width, height, alpha);
}

const tagTImageInfo* CPaintManagerUI::GetImageEx(const wchar_t* name, const wchar_t* resType, uint32_t mask) {
    return m_images.Get(name, resType, mask);
}

bool CPaintManagerUI::IsImageCached(const wchar_t* name) const { return m_images.Find(name) != nullptr; }

// Starts one worker for the large background images of the attached tree at the window's scale;
// images already in the cache are skipped, and nothing starts without a tree or a package, or
// while an earlier prefetch is still waiting to be taken.
void CPaintManagerUI::PrefetchImages() {
    CSkinPackage& skin = UIProcess().skin;
    CZipArchive* archive = skin.Archive();
    if (m_root == nullptr || archive == nullptr || m_images.Prefetch().HasPending()) return;
    m_images.Prefetch().Start(skin.ArchiveBytes(), skin.ArchiveSize(),
                              TreeBackgroundRequests(m_root, *archive, [this](const wchar_t* name) {
                                  return IsImageCached(name);
                              }),
                              GetScale());
}

// The same for a layout read straight from the package, so it needs no control tree; the scale
// comes from the caller rather than from the window.
void CPaintManagerUI::PrefetchLayoutImages(const wchar_t* layoutName, const UIScale& scale) {
    CSkinPackage& skin = UIProcess().skin;
    CZipArchive* archive = skin.Archive();
    if (archive == nullptr || m_images.Prefetch().HasPending()) return;
    m_images.Prefetch().Start(skin.ArchiveBytes(), skin.ArchiveSize(),
                              LayoutBackgroundRequests(*archive, layoutName, [this](const wchar_t* name) {
                                  return IsImageCached(name);
                              }),
                              scale);
}

void CPaintManagerUI::AddNotifier(INotifyUI* notifier) { AddOnce(m_notifiers, notifier); }
void CPaintManagerUI::RemoveNotifier(INotifyUI* notifier) { RemoveFrom(m_notifiers, notifier); }
void CPaintManagerUI::AddPreMessageFilter(IMessageFilterUI* filter) { AddOnce(m_preMessageFilters, filter); }
void CPaintManagerUI::RemovePreMessageFilter(IMessageFilterUI* filter) { RemoveFrom(m_preMessageFilters, filter); }

bool CPaintManagerUI::PreMessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // A copy: a filter may remove itself while it runs. The first filter that sets handled stops
    // the walk and its return value is the result; when none does, result holds what the last
    // filter returned.
    const std::vector<IMessageFilterUI*> filters = m_preMessageFilters;
    for (IMessageFilterUI* filter : filters) {
        BOOL handled = FALSE;
        result = filter->MessageHandler(msg, wParam, lParam, handled);
        if (handled) return true;
    }
    return false;
}

// --- IControlHost ----------------------------------------------------------

int CPaintManagerUI::GetFontHeight(int index) const { return m_fonts.Get(index).tm.tmHeight; }

void CPaintManagerUI::Invalidate(const UIRect& rect) {
    if (m_window == nullptr) return;
    // Not erased: the paint covers the dirty area from its canvas.
    const RECT area = ToRECT(rect);
    ::InvalidateRect(m_window, &area, FALSE);
}

// Marks the layout stale and the whole client dirty; the new layout is made once by the next
// paint, however many calls come before it.
void CPaintManagerUI::NeedUpdate() {
    m_needLayout = true;
    if (m_window != nullptr) ::InvalidateRect(m_window, nullptr, FALSE);
}

// Stamps the message with the tick count and the cursor position in client coordinates (left in
// screen coordinates when no window is attached), then hands it to a copy of the notifiers, since
// a notifier may remove itself.
void CPaintManagerUI::SendNotify(CControlUI* control, const wchar_t* type) {
    TNotifyUI msg;
    msg.sType = type;
    msg.pSender = control;
    msg.dwTimestamp = ::GetTickCount();
    ::GetCursorPos(&msg.ptMouse);
    if (m_window != nullptr) ::ScreenToClient(m_window, &msg.ptMouse);
    const std::vector<INotifyUI*> notifiers = m_notifiers;
    for (INotifyUI* notifier : notifiers) notifier->Notify(msg);
}

void CPaintManagerUI::AddDefaultAttributeList(const wchar_t* elementName, const wchar_t* list) {
    if (elementName == nullptr) return;
    // A later list for the same element replaces the earlier one.
    m_defaultAttributes[CUIString(elementName)] = CUIString(list);
}

const wchar_t* CPaintManagerUI::GetDefaultAttributeList(const wchar_t* elementName) const {
    // The builder asks once for every control; most layouts declare no
    // Default element, and then no copy of the name is made for the lookup.
    if (elementName == nullptr || m_defaultAttributes.empty()) return nullptr;
    auto found = m_defaultAttributes.find(CUIString(elementName));
    return found == m_defaultAttributes.end() ? nullptr : found->second.GetData();
}

// Names not listed are ignored. At 150%, a size of 400 by 300 resizes the window to 600 by 450;
// alpha is clamped, so 300 becomes 255 and -5 becomes 0.
void CPaintManagerUI::SetWindowAttribute(const wchar_t* name, const wchar_t* value) {
    const auto attr = [name](const wchar_t* known) { return NameIs(name, known); };
    // Lengths are 96-DPI pixels, kept in device pixels.
    const UIScale scale = GetScale();
    if (attr(L"size")) {
        const UISize size = scale.Size(ParseSize(value));
        SetInitSize(size.cx, size.cy);
    } else if (attr(L"sizebox")) {
        m_settings.sizeBox = scale.Rect(ParseRect(value));
    } else if (attr(L"caption")) {
        m_settings.caption = scale.Rect(ParseRect(value));
    } else if (attr(L"roundcorner")) {
        m_settings.roundCorner = scale.Size(ParseSize(value));
    } else if (attr(L"bktrans")) {
        SetBackgroundTransparent(ParseBool(value));
    } else if (attr(L"mininfo")) {
        m_settings.minInfo = scale.Size(ParseSize(value));
    } else if (attr(L"maxinfo")) {
        m_settings.maxInfo = scale.Size(ParseSize(value));
    } else if (attr(L"alpha")) {
        m_settings.opacity = static_cast<uint8_t>(std::clamp(ParseNumber(value), 0, kOpaque));
    } else if (attr(L"defaultfontcolor")) {
        m_colors.text = ParseColor(value);
    } else if (attr(L"disabledfontcolor")) {
        m_colors.disabledText = ParseColor(value);
    } else if (attr(L"linkfontcolor")) {
        m_colors.link = ParseColor(value);
    } else if (attr(L"linkhoverfontcolor")) {
        m_colors.linkHover = ParseColor(value);
    } else if (attr(L"selectedcolor")) {
        m_colors.selectedBackground = ParseColor(value);
    }
    // showdirty and the shadow attributes are accepted and have no effect.
}

void CPaintManagerUI::AddFont(const UIFontRequest& font) { m_fonts.Add(font); }

// Loads the image into the cache; the result is dropped.
void CPaintManagerUI::PreloadImage(const wchar_t* name, const wchar_t* restype, uint32_t mask) {
    GetImageEx(name, restype, mask);
}

// Only the hosted elements are made here; any other name yields nullptr.
CControlUI* CPaintManagerUI::CreateControl(const wchar_t* elementName) {
    switch (FindHostedElement(elementName)) {
    case UIHostedElement::ActiveX:
        return new CActiveXUI;
    case UIHostedElement::WebBrowser:
        return new CWebBrowserUI;
    case UIHostedElement::None:
        break;
    }
    return nullptr;
}

// --- messages --------------------------------------------------------------

bool CPaintManagerUI::MessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // Only a paint and a hand cursor are consumed; every other message returns false so that the
    // window procedure still handles it.
    if (m_window == nullptr) return false;
    switch (msg) {
    case WM_PAINT:
        Paint();
        result = 0;
        return true;
    case WM_SIZE:
        // A minimized window has an empty client area and needs no new layout.
        if (wParam != SIZE_MINIMIZED) NeedUpdate();
        return false;
    case WM_MOUSEMOVE:
        OnMouseMove(PointFromLParam(lParam));
        return false;
    case WM_LBUTTONDOWN:
    // A double-click is taken as another press, so the second click of a pair still reaches the
    // control.
    case WM_LBUTTONDBLCLK:
        OnButtonDown(PointFromLParam(lParam));
        return false;
    case WM_LBUTTONUP:
        OnButtonUp(PointFromLParam(lParam));
        return false;
    case WM_MOUSELEAVE:
        OnMouseLeave();
        return false;
    case WM_MOUSEHOVER:
        ShowToolTip();
        return false;
    case WM_CAPTURECHANGED:
        // lParam names the window gaining the capture; the manager's own window taking it again is
        // no loss.
        if (reinterpret_cast<HWND>(lParam) != m_window) OnCaptureLost();
        return false;
    case WM_SETCURSOR:
        // Only over the client area, and only when a control asks for the hand.
        if (LOWORD(lParam) != HTCLIENT || !OnSetCursor()) return false;
        result = TRUE;
        return true;
    case WM_KEYDOWN:
        if (m_focus != nullptr) {
            UIEvent event;
            event.type = UIEventType::KeyDown;
            event.key = static_cast<uint32_t>(wParam);
            m_focus->DoEvent(event);
        }
        return false;
    case WM_DESTROY:
        HideToolTip();
        return false;
    default:
        return false;
    }
}

// The layout runs once after each NeedUpdate, here because only now the client size is known; a
// client area of zero width or height paints nothing.
void CPaintManagerUI::Paint() {
    const ScopedPaint paint(m_window);
    RECT client = {};
    ::GetClientRect(m_window, &client);
    // A window without controls (no skin package) paints nothing.
    if (m_root != nullptr && client.right > 0 && client.bottom > 0) {
        if (m_needLayout) {
            m_needLayout = false;
            m_root->SetPos(UIRect{0, 0, client.right, client.bottom});
        }
        if (m_settings.bkTrans) {
            PaintLayered(client);
        } else {
            PaintBuffered(paint.GetDC(), client, paint.Dirty());
        }
    }
}

// Paints every control on the kept canvas, cleared or made anew for the
// client size; false when no canvas of that size could be made.
bool CPaintManagerUI::PaintTree(const RECT& client) {
    // The canvas is sized to the whole client area; the render context is told it starts clear.
    if (!m_canvas.Reset(client.right, client.bottom)) return false;
    CGdiRenderContext render(m_canvas, m_fonts, &m_images, /*canvasClear=*/true);
    m_root->DoPaint(render, m_canvas.Bounds());
    return true;
}

void CPaintManagerUI::PaintBuffered(HDC dc, const RECT& client, const RECT& dirty) {
    // The whole tree is painted, but only the dirty rectangle reaches the window.
    if (!PaintTree(client)) return;
    ::BitBlt(dc, dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top, m_canvas.GetDC(),
             dirty.left, dirty.top, SRCCOPY);
}

void CPaintManagerUI::PaintLayered(const RECT& client) {
    const LONG exStyle = ::GetWindowLongW(m_window, GWL_EXSTYLE);
    // Layering is switched on at the first paint that needs it.
    if (!(exStyle & WS_EX_LAYERED)) ::SetWindowLongW(m_window, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);

    // The whole client area is painted every time: the system keeps no other
    // picture of a window that is updated this way.
    if (!PaintTree(client)) return;

    RECT window = {};
    ::GetWindowRect(m_window, &window);
    POINT destination = {window.left, window.top};
    SIZE size = {client.right, client.bottom};
    POINT source = {0, 0};
    // The window's opacity scales the canvas's own per-pixel alpha.
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, m_settings.opacity, AC_SRC_ALPHA};
    ::UpdateLayeredWindow(m_window, nullptr, &destination, &size, m_canvas.GetDC(), &source, 0, &blend, ULW_ALPHA);
}

// --- mouse and keyboard ----------------------------------------------------

void CPaintManagerUI::TrackMouse() {
    // One request at a time: WM_MOUSELEAVE and WM_MOUSEHOVER each end it and clear the flag, and a
    // failed request leaves it clear, so the next move asks again.
    if (m_trackingMouse) return;
    TRACKMOUSEEVENT track = {};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_LEAVE | TME_HOVER;
    track.hwndTrack = m_window;
    track.dwHoverTime = HOVER_DEFAULT;
    m_trackingMouse = ::TrackMouseEvent(&track) != FALSE;
}

void CPaintManagerUI::SetHover(CControlUI* control, POINT point) {
    // The old control gets MouseLeave before the new one gets MouseEnter, both at the same point;
    // any tooltip is hidden first.
    if (control == m_hover) return;
    HideToolTip();
    UIEvent event;
    event.point = ToUIPoint(point);
    if (m_hover != nullptr) {
        event.type = UIEventType::MouseLeave;
        m_hover->DoEvent(event);
    }
    m_hover = control;
    if (m_hover != nullptr) {
        event.type = UIEventType::MouseEnter;
        m_hover->DoEvent(event);
    }
}

void CPaintManagerUI::OnMouseMove(POINT point) {
    // Tracking and hover are brought up to date before the move event is sent.
    TrackMouse();
    SetHover(FindControl(point), point);
    UIEvent event;
    event.type = UIEventType::MouseMove;
    event.point = ToUIPoint(point);
    // While the button is down, the control it went down on follows the pointer.
    CControlUI* target = m_captured != nullptr ? m_captured : m_hover;
    if (target != nullptr) target->DoEvent(event);
}

void CPaintManagerUI::SetFocusControl(CControlUI* control) {
    // KillFocus reaches the old control before SetFocus reaches the new one.
    if (control == m_focus) return;
    UIEvent event;
    if (m_focus != nullptr) {
        event.type = UIEventType::KillFocus;
        m_focus->DoEvent(event);
    }
    m_focus = control;
    if (m_focus != nullptr) {
        event.type = UIEventType::SetFocus;
        m_focus->DoEvent(event);
    }
}

void CPaintManagerUI::OnButtonDown(POINT point) {
    HideToolTip();
    // A press on no control clears the focus and starts no capture.
    CControlUI* control = FindControl(point);
    SetFocusControl(control);
    if (control == nullptr) return;
    // The window captures the mouse so that the release comes back here even outside it.
    m_captured = control;
    ::SetCapture(m_window);
    UIEvent event;
    event.type = UIEventType::ButtonDown;
    event.point = ToUIPoint(point);
    control->DoEvent(event);
}

void CPaintManagerUI::OnButtonUp(POINT point) {
    CControlUI* control = m_captured;
    // Cleared before the capture is released, so that the WM_CAPTURECHANGED
    // this causes is not taken for a lost capture.
    m_captured = nullptr;
    if (::GetCapture() == m_window) ::ReleaseCapture();
    // A release with no press recorded, such as after a lost capture or a press on no control,
    // reaches no control.
    if (control == nullptr) return;
    UIEvent event;
    event.type = UIEventType::ButtonUp;
    event.point = ToUIPoint(point);
    control->DoEvent(event);
}

void CPaintManagerUI::OnCaptureLost() {
    // Another window took the mouse: the press ends without a click.
    CControlUI* control = m_captured;
    m_captured = nullptr;
    if (control == nullptr) return;
    UIEvent event;
    event.type = UIEventType::ButtonUp;
    event.point = ToUIPoint(kNowhere);
    control->DoEvent(event);
}

void CPaintManagerUI::OnMouseLeave() {
    m_trackingMouse = false;
    // While a button is held the hovered control stays, as the captured control still follows the
    // pointer.
    if (m_captured != nullptr) return;
    SetHover(nullptr, kNowhere);
}

// False leaves the cursor to the default handling.
bool CPaintManagerUI::OnSetCursor() {
    POINT point = {};
    ::GetCursorPos(&point);
    ::ScreenToClient(m_window, &point);
    CControlUI* control = FindControl(point);
    if (control == nullptr || control->GetCursor() != UICursor::Hand) return false;
    ::SetCursor(::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_HAND)));
    return true;
}

void CPaintManagerUI::ShowToolTip() {
    // Hover is reported once per tracking request; ask again for the next rest.
    m_trackingMouse = false;
    if (m_hover == nullptr || m_hover->GetToolTip().IsEmpty()) return;
    const UIRect& pos = m_hover->GetPos();
    // Only a hovered control with tooltip text shows one, placed over the control's rectangle.
    m_toolTip.Show(m_window, UIProcess().instance, m_hover->GetToolTip().GetData(), ToRECT(pos), GetScale());
}

void CPaintManagerUI::HideToolTip() { m_toolTip.Hide(m_window); }
