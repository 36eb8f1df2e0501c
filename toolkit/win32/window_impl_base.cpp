/*
 * Routes each window message through four stages in turn: a fixed table of hooks (DispatchHook),
 * HandleCustomMessage, the paint manager's MessageHandler, and finally CWindowWnd's default
 * handling. A stage passes a message on by leaving `handled` FALSE or returning false, and most
 * hook defaults here do exactly that. OnCreate prepares the window in a fixed order: style, paint
 * manager, filter, resource path, skin, layout, notifier, then InitWindow. OnFinalMessage undoes
 * the filter and notifier registrations. The non-client hooks make the window frameless with the
 * client area covering the whole window, and DecideHitTest supplies the sizing and caption areas.
 */
#include "toolkit/win32/window_impl_base.h"

#include <vector>

#include "toolkit/core/control.h"
#include "toolkit/core/dialog_builder.h"
#include "toolkit/core/hit_test.h"
#include "toolkit/win32/scoped_win.h"
#include "toolkit/win32/ui_process.h"
#include "toolkit/win32/win_geometry.h"

namespace {

// The text, caption and process exit code that FailLayout uses when a layout cannot be built.
constexpr const wchar_t* kLoadFailedText = L"加载资源文件失败";
constexpr const wchar_t* kLoadFailedCaption = L"SkinUI";
constexpr UINT kLoadFailedExitCode = 1;
// The code windows close with from their close button and the Escape key.
constexpr UINT kCloseCode = 1;
// The low four bits of a system command are used by the system itself.
constexpr WPARAM kSysCommandMask = 0xFFF0;

// The layout cannot be built: the program cannot show this window at all.
[[noreturn]] void FailLayout() {
    ::MessageBoxW(nullptr, kLoadFailedText, kLoadFailedCaption, MB_OK | MB_ICONERROR);
    ::ExitProcess(kLoadFailedExitCode);
}

// The folder of the program file, with its trailing backslash.
CUIString ProgramFolder() {
    // The buffer starts at MAX_PATH and doubles while GetModuleFileNameW fills it completely,
    // since a full buffer means the path was cut short; a return of 0 is a failure and yields an
    // empty folder.
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(UIProcess().instance, path.data(),
                                                  static_cast<DWORD>(path.size()));
        if (length == 0) return CUIString();
        if (length < path.size()) break;
        path.resize(path.size() * 2);
    }
    CUIString full(path.data());
    // The scan keeps the last backslash, e.g. "C:\app\run.exe" gives slash 6 and Left(7)
    // "C:\app\"; with no backslash slash stays -1 and Left(0) is empty.
    int slash = -1;
    for (int i = 0; i < full.GetLength(); ++i) {
        if (full.GetAt(i) == L'\\') slash = i;
    }
    return full.Left(slash + 1);
}

}  // namespace

// --- message routing -------------------------------------------------------

LRESULT WindowImplBase::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    BOOL handled = TRUE;
    // A hook that sets `handled` to FALSE lets the message go on; `handled` is reset afterwards
    // because the hook may have cleared it.
    if (DispatchHook(msg, wParam, lParam, handled, result) && handled) return result;
    handled = TRUE;
    result = HandleCustomMessage(msg, wParam, lParam, handled);
    if (handled) return result;
    // The paint manager returns true only when it consumed the message; otherwise CWindowWnd's
    // default handling runs.
    if (m_pm.MessageHandler(msg, wParam, lParam, result)) return result;
    return CWindowWnd::HandleMessage(msg, wParam, lParam);
}

// The first route whose message matches is called; the function returns true even when that hook
// set `handled` to FALSE, so the caller checks both.
bool WindowImplBase::DispatchHook(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled, LRESULT& result) {
    using Hook = LRESULT (WindowImplBase::*)(UINT, WPARAM, LPARAM, BOOL&);
    struct Route {
        UINT msg;
        Hook hook;
    };
    // WM_MOUSEHOVER has a hook but no route: the paint manager uses it for tooltips.
    static const Route kRoutes[] = {
        {WM_CREATE, &WindowImplBase::OnCreate},
        {WM_CLOSE, &WindowImplBase::OnClose},
        {WM_DESTROY, &WindowImplBase::OnDestroy},
        {WM_NCACTIVATE, &WindowImplBase::OnNcActivate},
        {WM_NCCALCSIZE, &WindowImplBase::OnNcCalcSize},
        {WM_NCPAINT, &WindowImplBase::OnNcPaint},
        {WM_NCHITTEST, &WindowImplBase::OnNcHitTest},
        {WM_GETMINMAXINFO, &WindowImplBase::OnGetMinMaxInfo},
        {WM_MOUSEWHEEL, &WindowImplBase::OnMouseWheel},
        {WM_SIZE, &WindowImplBase::OnSize},
        {WM_CHAR, &WindowImplBase::OnChar},
        {WM_SYSCOMMAND, &WindowImplBase::OnSysCommand},
        {WM_KEYDOWN, &WindowImplBase::OnKeyDown},
        {WM_KILLFOCUS, &WindowImplBase::OnKillFocus},
        {WM_SETFOCUS, &WindowImplBase::OnSetFocus},
        {WM_LBUTTONUP, &WindowImplBase::OnLButtonUp},
        {WM_LBUTTONDOWN, &WindowImplBase::OnLButtonDown},
        {WM_MOUSEMOVE, &WindowImplBase::OnMouseMove},
        {WM_ERASEBKGND, &WindowImplBase::OnErasebkgnd},
    };
    for (const Route& route : kRoutes) {
        if (route.msg == msg) {
            result = (this->*route.hook)(msg, wParam, lParam, handled);
            return true;
        }
    }
    return false;
}

// These undo the AddPreMessageFilter and AddNotifier calls made in OnCreate.
void WindowImplBase::OnFinalMessage(HWND) {
    m_pm.RemovePreMessageFilter(this);
    m_pm.RemoveNotifier(this);
}

// Only "click" notifications are acted on here; every other notification type is ignored.
void WindowImplBase::Notify(TNotifyUI& msg) {
    if (msg.sType == L"click") OnClick(msg);
}

LRESULT WindowImplBase::MessageHandler(UINT msg, WPARAM wParam, LPARAM, BOOL&) {
    // Return and Escape key-downs go to ResponseDefaultKeyEvent, which closes on Escape and
    // returns FALSE for Return; every other message returns FALSE.
    if (msg == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) return ResponseDefaultKeyEvent(wParam);
    return FALSE;
}

// --- hook defaults ---------------------------------------------------------

void WindowImplBase::OnClick(TNotifyUI& msg) {
    // A click without a sender is ignored; names other than the four buttons do nothing.
    if (msg.pSender == nullptr) return;
    const CUIString& name = msg.pSender->GetName();
    if (name == L"closebtn") {
        Close(kCloseCode);
    } else if (name == L"minbtn") {
        // The minimise, maximise and restore buttons send WM_SYSCOMMAND, so they pass through
        // OnSysCommand and the default handling just as the system menu's commands do.
        SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    } else if (name == L"maxbtn") {
        SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    } else if (name == L"restorebtn") {
        SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    }
}

LRESULT WindowImplBase::ResponseDefaultKeyEvent(WPARAM wParam) {
    if (wParam != VK_ESCAPE) return FALSE;
    Close(kCloseCode);
    return TRUE;
}

LRESULT WindowImplBase::OnClose(UINT, WPARAM, LPARAM, BOOL& handled) {
    // Left unhandled so that the later stages, and in the end CWindowWnd, carry out the close.
    handled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnNcActivate(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    // While the window is minimised the message falls through to the later stages; otherwise
    // `handled` stays TRUE and the default handling is never reached.
    if (::IsIconic(m_hWnd)) {
        handled = FALSE;
        return 0;
    }
    // No frame to repaint: allow the change without the system's frame drawing.
    return wParam == 0 ? TRUE : FALSE;
}

LRESULT WindowImplBase::OnNcCalcSize(UINT, WPARAM, LPARAM, BOOL&) {
    // The proposed rectangle stays as it is: the client area is the whole window.
    return 0;
}

LRESULT WindowImplBase::OnNcPaint(UINT, WPARAM, LPARAM, BOOL&) { return 0; }

LRESULT WindowImplBase::OnNcHitTest(UINT, WPARAM, LPARAM lParam, BOOL&) {
    // The cursor position arrives as two signed 16-bit screen coordinates; the casts keep negative
    // values on monitors left of or above the primary one.
    POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    ::ScreenToClient(m_hWnd, &point);
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    const UIWindowSettings& settings = m_pm.GetSettings();
    HitTestQuery query;
    query.point = ToUIPoint(point);
    query.client = UISize{client.right - client.left, client.bottom - client.top};
    query.sizeBox = settings.sizeBox;
    query.caption = settings.caption;
    query.maximized = ::IsZoomed(m_hWnd) != FALSE;
    // The class of the control under the cursor goes into the query, so DecideHitTest can treat
    // the point according to that control's class.
    CControlUI* control = m_pm.FindControl(point);
    query.controlClass = control != nullptr ? control->GetClass() : nullptr;
    return DecideHitTest(query);
}

LRESULT WindowImplBase::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
    // A maximised window covers the work area of its monitor, so that the
    // taskbar stays visible; positions are relative to the monitor.
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    if (::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT& work = monitor.rcWork;
        info->ptMaxPosition = POINT{work.left - monitor.rcMonitor.left, work.top - monitor.rcMonitor.top};
        info->ptMaxSize = POINT{work.right - work.left, work.bottom - work.top};
        info->ptMaxTrackSize = info->ptMaxSize;
    }
    // Settings of zero or less keep the system's values; a positive maxInfo overrides the
    // work-area size set above. The message is still passed on afterwards.
    const UIWindowSettings& settings = m_pm.GetSettings();
    if (settings.minInfo.cx > 0) info->ptMinTrackSize.x = settings.minInfo.cx;
    if (settings.minInfo.cy > 0) info->ptMinTrackSize.y = settings.minInfo.cy;
    if (settings.maxInfo.cx > 0) info->ptMaxTrackSize.x = settings.maxInfo.cx;
    if (settings.maxInfo.cy > 0) info->ptMaxTrackSize.y = settings.maxInfo.cy;
    handled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnMouseWheel(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnMouseHover(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnSize(UINT, WPARAM, LPARAM, BOOL& handled) {
    // The region is rebuilt on each size change, because a region only matches the window size it
    // was made for.
    ApplyRoundCorner();
    handled = FALSE;
    return 0;
}

void WindowImplBase::ApplyRoundCorner() {
    const UISize& corner = m_pm.GetSettings().roundCorner;
    // Nothing is done while the window is minimised or when no corner size is set (0 by 0).
    if (::IsIconic(m_hWnd) || (corner.cx == 0 && corner.cy == 0)) return;
    RECT window = {};
    ::GetWindowRect(m_hWnd, &window);
    ScopedRegion region(::CreateRoundRectRgn(0, 0, window.right - window.left + 1,
                                             window.bottom - window.top + 1, corner.cx, corner.cy));
    // Once the window has it, the system owns the region; a refused one is
    // deleted with the holder.
    if (region && ::SetWindowRgn(m_hWnd, region.Get(), TRUE)) region.Detach();
}

LRESULT WindowImplBase::OnChar(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnSysCommand(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&) {
    // The low four bits are masked off, so SC_CLOSE still matches when the system sets them;
    // closing goes through WM_CLOSE so OnClose and the other close stages run.
    if ((wParam & kSysCommandMask) == SC_CLOSE) {
        SendMessage(WM_CLOSE);
        return 0;
    }
    return CWindowWnd::HandleMessage(msg, wParam, lParam);
}

LRESULT WindowImplBase::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
    ::SetWindowLongW(m_hWnd, GWL_STYLE, GetStyle());
    m_pm.Init(m_hWnd, GetScale());
    m_pm.AddPreMessageFilter(this);
    SetResourcePathForWindow();
    // When the skin cannot be loaded, creation ends here without a layout, without a notifier and
    // without InitWindow.
    if (!PrepareSkin()) return 0;
    if (BuildLayout()) {
        m_pm.PrefetchImages();
    } else {
        // Without a layout the window cannot be shown; FailLayout reports this and ends the
        // process.
        FailLayout();
    }
    // The notifier is registered only once a layout exists, and InitWindow runs after it.
    m_pm.AddNotifier(this);
    InitWindow();
    return 0;
}

void WindowImplBase::PrefetchLayoutImages() {
    // Only skins held in a zip resource have layout images to prefetch.
    if (GetResourceType() != UILIB_ZIPRESOURCE || !PrepareSkin()) return;
    m_pm.PrefetchLayoutImages(GetLayoutFile().GetData(), GetScale());
}

// A scale set on this window wins; without one the window uses the process-wide scale.
UIScale WindowImplBase::GetScale() const { return m_scale.value_or(CPaintManagerUI::GetProcessScale()); }
void WindowImplBase::SetScale(const UIScale& scale) { m_scale = scale; }

void WindowImplBase::SetResourcePathForWindow() {
    CUIString path = ProgramFolder() + GetLayoutFolder();
    // A trailing backslash is ensured, so an empty program folder and an empty layout folder give
    // "\".
    if (path.IsEmpty() || path.GetAt(path.GetLength() - 1) != L'\\') path += L'\\';
    UIProcess().resourcePath = path;
}

bool WindowImplBase::PrepareSkin() {
    // Resources that do not come from a zip need no loading and count as ready.
    if (GetResourceType() != UILIB_ZIPRESOURCE) return true;
    UIProcessState& process = UIProcess();
    if (!process.skin.Load(process.ResourceModule(), GetResourceID())) return false;
    process.skin.OpenArchive(process.skin.Data(), process.skin.Size());
    return true;
}

bool WindowImplBase::BuildLayout() {
    CZipArchive* archive = UIProcess().skin.Archive();
    std::vector<uint8_t> layout;
    // A missing archive or a layout file that cannot be extracted fails the build, which OnCreate
    // treats as fatal.
    if (archive == nullptr || !CDialogBuilder::ExtractLayout(*archive, GetLayoutFile().GetData(), layout)) return false;
    CDialogBuilder builder;
    CControlUI* root = builder.Create(layout.data(), layout.size(), &m_pm);
    if (root == nullptr) return false;
    m_pm.AttachDialog(root);
    return true;
}

LRESULT WindowImplBase::OnKeyDown(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnKillFocus(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnSetFocus(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnLButtonDown(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnLButtonUp(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnMouseMove(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnErasebkgnd(UINT, WPARAM, LPARAM, BOOL&) {
    // Painting covers the whole client area; erasing first would only flicker.
    return 1;
}

LRESULT WindowImplBase::HandleCustomMessage(UINT, WPARAM, LPARAM, BOOL& handled) {
    // By default no custom message is handled, so the paint manager gets its turn.
    handled = FALSE;
    return 0;
}

LONG WindowImplBase::GetStyle() {
    // Takes the current style, removes WS_CAPTION and adds WS_CLIPSIBLINGS and WS_CLIPCHILDREN.
    LONG style = ::GetWindowLongW(m_hWnd, GWL_STYLE);
    style &= ~WS_CAPTION;
    style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    return style;
}
