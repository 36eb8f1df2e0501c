#include "toolkit/win32/paint_manager.h"

#include <commctrl.h>

#include <algorithm>
#include <climits>

#include "toolkit/core/container.h"
#include "toolkit/core/control.h"
#include "toolkit/core/dialog_builder.h"
#include "toolkit/core/image_description.h"
#include "toolkit/core/int_list.h"
#include "toolkit/core/markup.h"
#include "toolkit/win32/activex.h"
#include "toolkit/win32/dib_canvas.h"
#include "toolkit/win32/image_loader.h"
#include "toolkit/win32/render_gdi.h"
#include "toolkit/win32/web_browser.h"

HINSTANCE CPaintManagerUI::s_instance = nullptr;
HINSTANCE CPaintManagerUI::s_resourceDll = nullptr;

namespace {

// The process-wide state shared by all windows; the UI runs on one thread.
struct ProcessState {
    CUIString resourcePath;
    CZipArchive archive;
    const uint8_t* archiveBytes = nullptr;   // what `archive` reads, for readers on other threads
    size_t archiveSize = 0;
    std::vector<CPaintManagerUI*> managers;
    std::vector<ITranslateAccelerator*> translators;
};

ProcessState& Process() {
    static ProcessState state;
    return state;
}

template <typename T>
void RemoveFrom(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

template <typename T>
void AddOnce(std::vector<T*>& list, T* item) {
    if (item != nullptr && std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

bool IsKeyMessage(UINT msg) { return msg >= WM_KEYFIRST && msg <= WM_KEYLAST; }

// The window a key message climbs to next: a child's parent, a top-level
// window's owner.
HWND WindowAbove(HWND window) {
    const LONG style = ::GetWindowLongW(window, GWL_STYLE);
    return (style & WS_CHILD) ? ::GetParent(window) : ::GetWindow(window, GW_OWNER);
}

UIPoint ToUIPoint(POINT p) { return UIPoint{p.x, p.y}; }

POINT PointFromLParam(LPARAM lParam) {
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

// A point no control contains: a release reported there never clicks.
constexpr POINT kNowhere = {INT_MIN, INT_MIN};

// Offset of a tooltip below the pointer, so that it does not sit under the cursor.
constexpr int kToolTipOffsetY = 20;

// Largest opacity of a window.
constexpr int32_t kOpaque = 255;

}  // namespace

// --- process-wide ----------------------------------------------------------

void CPaintManagerUI::SetInstance(HINSTANCE instance) { s_instance = instance; }
HINSTANCE CPaintManagerUI::GetInstance() { return s_instance; }
void CPaintManagerUI::SetResourceDll(HINSTANCE instance) { s_resourceDll = instance; }
HINSTANCE CPaintManagerUI::GetResourceDll() { return s_resourceDll != nullptr ? s_resourceDll : s_instance; }

void CPaintManagerUI::SetResourcePath(const wchar_t* path) { Process().resourcePath = path; }
const CUIString& CPaintManagerUI::GetResourcePath() { return Process().resourcePath; }

void CPaintManagerUI::SetResourceZip(const void* bytes, size_t size) {
    ProcessState& process = Process();
    if (process.archive.IsOpen()) return;
    if (!process.archive.Open(static_cast<const uint8_t*>(bytes), size)) return;
    process.archiveBytes = static_cast<const uint8_t*>(bytes);
    process.archiveSize = size;
}

const wchar_t* CPaintManagerUI::GetResourceZip() { return Process().archive.IsOpen() ? L"membuffer" : L""; }

CZipArchive* CPaintManagerUI::GetResourceArchive() {
    CZipArchive& archive = Process().archive;
    return archive.IsOpen() ? &archive : nullptr;
}

void CPaintManagerUI::MessageLoop() {
    MSG msg = {};
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (TranslateMessage(&msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

bool CPaintManagerUI::TranslateMessage(MSG* msg) {
    LRESULT result = 0;
    if (!IsKeyMessage(msg->message)) {
        CPaintManagerUI* manager = FindManager(msg->hwnd);
        return manager != nullptr && manager->PreMessageHandler(msg->message, msg->wParam, msg->lParam, result);
    }
    // Copies: a translator or filter may unregister itself while it runs.
    const std::vector<ITranslateAccelerator*> translators = Process().translators;
    for (ITranslateAccelerator* translator : translators) {
        if (translator->TranslateAccelerator(msg) == S_OK) return true;
    }
    for (HWND window = msg->hwnd; window != nullptr; window = WindowAbove(window)) {
        CPaintManagerUI* manager = FindManager(window);
        if (manager != nullptr && manager->PreMessageHandler(msg->message, msg->wParam, msg->lParam, result)) {
            return true;
        }
    }
    return false;
}

void CPaintManagerUI::AddTranslateAccelerator(ITranslateAccelerator* translator) {
    AddOnce(Process().translators, translator);
}

void CPaintManagerUI::RemoveTranslateAccelerator(ITranslateAccelerator* translator) {
    RemoveFrom(Process().translators, translator);
}

CPaintManagerUI* CPaintManagerUI::FindManager(HWND window) {
    if (window == nullptr) return nullptr;
    for (CPaintManagerUI* manager : Process().managers) {
        if (manager->m_window == window) return manager;
    }
    return nullptr;
}

// --- per window ------------------------------------------------------------

CPaintManagerUI::CPaintManagerUI() { Process().managers.push_back(this); }

CPaintManagerUI::~CPaintManagerUI() {
    RemoveFrom(Process().managers, this);
    delete m_root;
    if (m_toolTip != nullptr && ::IsWindow(m_toolTip)) ::DestroyWindow(m_toolTip);
}

void CPaintManagerUI::Init(HWND window) {
    m_window = window;
    m_needLayout = true;
}

void CPaintManagerUI::AttachDialog(CControlUI* root) {
    if (root == m_root) return;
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
    if (m_window != nullptr) {
        ::SetWindowPos(m_window, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CPaintManagerUI::SetSizeBox(const RECT& box) { m_settings.sizeBox = UIRect{box.left, box.top, box.right, box.bottom}; }

void CPaintManagerUI::SetCaptionRect(const RECT& caption) {
    m_settings.caption = UIRect{caption.left, caption.top, caption.right, caption.bottom};
}

void CPaintManagerUI::SetRoundCorner(int cx, int cy) { m_settings.roundCorner = UISize{cx, cy}; }
void CPaintManagerUI::SetMinInfo(int cx, int cy) { m_settings.minInfo = UISize{cx, cy}; }
void CPaintManagerUI::SetMaxInfo(int cx, int cy) { m_settings.maxInfo = UISize{cx, cy}; }

const tagTImageInfo* CPaintManagerUI::AddImage(const wchar_t* name, HBITMAP bitmap, int width, int height,
                                               bool alpha) {
    return m_images.Add(name, bitmap, width, height, alpha);
}

const tagTImageInfo* CPaintManagerUI::GetImageEx(const wchar_t* name, const wchar_t* resType, uint32_t mask) {
    // The cache answers first, whatever mask or type the record was loaded with.
    if (const tagTImageInfo* cached = m_images.Find(name)) return cached;
    LoadedImageBitmap loaded;
    const bool fromPackage = resType == nullptr || resType[0] == L'\0';
    const bool prefetched = fromPackage && m_prefetch.Take(name, mask, loaded);
    if (!prefetched && LoadImageBitmap(name, resType, mask, loaded) != ImageLoadStatus::Ok) return nullptr;
    // Everything in a see-through window is blended, opaque images included.
    const bool alpha = loaded.alpha || m_settings.bkTrans;
    return m_images.Add(name, loaded.bitmap, loaded.width, loaded.height, alpha, resType != nullptr ? resType : L"",
                        mask);
}

namespace {

// Package images smaller than this decode faster than a worker thread starts.
constexpr uint32_t kMinPrefetchBytes = 64 * 1024;

// Adds the large package images of a background description to `requests`,
// each name once, leaving out those `cache` holds already.
void AddImageRequests(const wchar_t* description, const CImageCache& cache, const CZipArchive& archive,
                      std::vector<CImagePrefetch::Request>& requests) {
    for (const ImageDrawItem& item : ReadImageDescription(description)) {
        if (!item.resType.IsEmpty() || cache.Find(item.name.GetData()) != nullptr) continue;
        if (archive.GetEntrySize(archive.FindEntry(item.name.GetData())) < kMinPrefetchBytes) continue;
        const bool listed = std::any_of(requests.begin(), requests.end(),
                                        [&](const CImagePrefetch::Request& r) { return r.name == item.name; });
        if (!listed) requests.push_back(CImagePrefetch::Request{item.name, item.mask});
    }
}

}  // namespace

void CPaintManagerUI::PrefetchImages() {
    const ProcessState& process = Process();
    if (m_root == nullptr || process.archiveBytes == nullptr || m_prefetch.HasPending()) return;
    // Background images are the large ones and are drawn first. The tree is
    // walked without recursion.
    std::vector<CImagePrefetch::Request> requests;
    std::vector<CControlUI*> pending{m_root};
    while (!pending.empty()) {
        CControlUI* control = pending.back();
        pending.pop_back();
        AddImageRequests(control->GetBkImage().GetData(), m_images, process.archive, requests);
        if (CContainerUI* container = control->AsContainer()) {
            for (int i = container->GetCount() - 1; i >= 0; --i) pending.push_back(container->GetItemAt(i));
        }
    }
    m_prefetch.Start(process.archiveBytes, process.archiveSize, std::move(requests));
}

void CPaintManagerUI::PrefetchLayoutImages(const wchar_t* layoutName) {
    ProcessState& process = Process();
    std::vector<uint8_t> text;
    CMarkup markup;
    if (process.archiveBytes == nullptr || m_prefetch.HasPending() ||
        !CDialogBuilder::ExtractLayout(process.archive, layoutName, text) || !markup.LoadFromMem(text.data(), text.size())) {
        return;
    }
    // Every element's background, in document order, without recursion.
    std::vector<CImagePrefetch::Request> requests;
    std::vector<CMarkupNode> pending{markup.GetRoot()};
    while (!pending.empty()) {
        const CMarkupNode node = pending.back();
        pending.pop_back();
        if (!node.IsValid()) continue;
        AddImageRequests(node.GetAttributeValue(L"bkimage"), m_images, process.archive, requests);
        pending.push_back(node.GetSibling());
        pending.push_back(node.GetChild());
    }
    m_prefetch.Start(process.archiveBytes, process.archiveSize, std::move(requests));
}

void CPaintManagerUI::AddNotifier(INotifyUI* notifier) { AddOnce(m_notifiers, notifier); }
void CPaintManagerUI::RemoveNotifier(INotifyUI* notifier) { RemoveFrom(m_notifiers, notifier); }
void CPaintManagerUI::AddPreMessageFilter(IMessageFilterUI* filter) { AddOnce(m_preMessageFilters, filter); }
void CPaintManagerUI::RemovePreMessageFilter(IMessageFilterUI* filter) { RemoveFrom(m_preMessageFilters, filter); }

bool CPaintManagerUI::PreMessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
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
    const RECT area = {rect.left, rect.top, rect.right, rect.bottom};
    ::InvalidateRect(m_window, &area, FALSE);
}

void CPaintManagerUI::NeedUpdate() {
    m_needLayout = true;
    if (m_window != nullptr) ::InvalidateRect(m_window, nullptr, FALSE);
}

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
    m_defaultAttributes[CUIString(elementName)] = CUIString(list);
}

const wchar_t* CPaintManagerUI::GetDefaultAttributeList(const wchar_t* elementName) const {
    // The builder asks once for every control; most layouts declare no
    // Default element, and then no copy of the name is made for the lookup.
    if (elementName == nullptr || m_defaultAttributes.empty()) return nullptr;
    auto found = m_defaultAttributes.find(CUIString(elementName));
    return found == m_defaultAttributes.end() ? nullptr : found->second.GetData();
}

void CPaintManagerUI::SetWindowAttribute(const wchar_t* name, const wchar_t* value) {
    const auto attr = [name](const wchar_t* known) { return NameIs(name, known); };
    if (attr(L"size")) {
        const UISize size = ParseSize(value);
        SetInitSize(size.cx, size.cy);
    } else if (attr(L"sizebox")) {
        m_settings.sizeBox = ParseRect(value);
    } else if (attr(L"caption")) {
        m_settings.caption = ParseRect(value);
    } else if (attr(L"roundcorner")) {
        m_settings.roundCorner = ParseSize(value);
    } else if (attr(L"bktrans")) {
        m_settings.bkTrans = ParseBool(value);
    } else if (attr(L"mininfo")) {
        m_settings.minInfo = ParseSize(value);
    } else if (attr(L"maxinfo")) {
        m_settings.maxInfo = ParseSize(value);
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

void CPaintManagerUI::PreloadImage(const wchar_t* name, const wchar_t* restype, uint32_t mask) {
    GetImageEx(name, restype, mask);
}

CControlUI* CPaintManagerUI::CreateControl(const wchar_t* elementName) {
    const CUIString name(elementName);
    if (name == L"ActiveX") return new CActiveXUI;
    if (name == L"WebBrowser") return new CWebBrowserUI;
    return nullptr;
}

// --- messages --------------------------------------------------------------

bool CPaintManagerUI::MessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (m_window == nullptr) return false;
    switch (msg) {
    case WM_PAINT:
        Paint();
        result = 0;
        return true;
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED) NeedUpdate();
        return false;
    case WM_MOUSEMOVE:
        OnMouseMove(PointFromLParam(lParam));
        return false;
    case WM_LBUTTONDOWN:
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
        if (reinterpret_cast<HWND>(lParam) != m_window) OnCaptureLost();
        return false;
    case WM_SETCURSOR:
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

void CPaintManagerUI::Paint() {
    PAINTSTRUCT ps = {};
    HDC dc = ::BeginPaint(m_window, &ps);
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
            PaintBuffered(dc, client, ps.rcPaint);
        }
    }
    ::EndPaint(m_window, &ps);
}

// Paints every control on the kept canvas, cleared or made anew for the
// client size; false when no canvas of that size could be made.
bool CPaintManagerUI::PaintTree(const RECT& client) {
    if (!m_canvas.Reset(client.right, client.bottom)) return false;
    CGdiRenderContext render(m_canvas, m_fonts, this, /*canvasClear=*/true);
    m_root->DoPaint(render, m_canvas.Bounds());
    return true;
}

void CPaintManagerUI::PaintBuffered(HDC dc, const RECT& client, const RECT& dirty) {
    if (!PaintTree(client)) return;
    ::BitBlt(dc, dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top, m_canvas.GetDC(),
             dirty.left, dirty.top, SRCCOPY);
}

void CPaintManagerUI::PaintLayered(const RECT& client) {
    const LONG exStyle = ::GetWindowLongW(m_window, GWL_EXSTYLE);
    if (!(exStyle & WS_EX_LAYERED)) ::SetWindowLongW(m_window, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);

    // The whole client area is painted every time: the system keeps no other
    // picture of a window that is updated this way.
    if (!PaintTree(client)) return;

    RECT window = {};
    ::GetWindowRect(m_window, &window);
    POINT destination = {window.left, window.top};
    SIZE size = {client.right, client.bottom};
    POINT source = {0, 0};
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, m_settings.opacity, AC_SRC_ALPHA};
    ::UpdateLayeredWindow(m_window, nullptr, &destination, &size, m_canvas.GetDC(), &source, 0, &blend, ULW_ALPHA);
}

// --- mouse and keyboard ----------------------------------------------------

void CPaintManagerUI::TrackMouse() {
    if (m_trackingMouse) return;
    TRACKMOUSEEVENT track = {};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_LEAVE | TME_HOVER;
    track.hwndTrack = m_window;
    track.dwHoverTime = HOVER_DEFAULT;
    m_trackingMouse = ::TrackMouseEvent(&track) != FALSE;
}

void CPaintManagerUI::SetHover(CControlUI* control, POINT point) {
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
    CControlUI* control = FindControl(point);
    SetFocusControl(control);
    if (control == nullptr) return;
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
    if (m_captured != nullptr) return;
    SetHover(nullptr, kNowhere);
}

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
    if (m_toolTip == nullptr) {
        INITCOMMONCONTROLSEX init = {sizeof(init), ICC_WIN95_CLASSES};
        ::InitCommonControlsEx(&init);
        m_toolTip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_window, nullptr,
                                      s_instance, nullptr);
        if (m_toolTip == nullptr) return;
        ::SendMessageW(m_toolTip, TTM_SETMAXTIPWIDTH, 0, kToolTipMaxWidth);
    }
    TOOLINFOW tool = {};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    tool.hwnd = m_window;
    tool.uId = reinterpret_cast<UINT_PTR>(m_window);
    tool.lpszText = const_cast<wchar_t*>(m_hover->GetToolTip().GetData());
    const UIRect& pos = m_hover->GetPos();
    tool.rect = RECT{pos.left, pos.top, pos.right, pos.bottom};
    ::SendMessageW(m_toolTip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    ::SendMessageW(m_toolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    POINT cursor = {};
    ::GetCursorPos(&cursor);
    ::SendMessageW(m_toolTip, TTM_TRACKPOSITION, 0, MAKELPARAM(cursor.x, cursor.y + kToolTipOffsetY));
    ::SendMessageW(m_toolTip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

void CPaintManagerUI::HideToolTip() {
    if (m_toolTip == nullptr) return;
    TOOLINFOW tool = {};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = m_window;
    tool.uId = reinterpret_cast<UINT_PTR>(m_window);
    ::SendMessageW(m_toolTip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}
