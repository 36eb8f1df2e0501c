#include "windows/navigate_error_panel.h"

#include <vector>

#include "skin/layout_names.h"
#include "toolkit/core/container.h"
#include "toolkit/core/control.h"
#include "toolkit/core/dialog_builder.h"
#include "windows/core/navigate_failure.h"
#include "toolkit/win32/paint_manager.h"
#include "toolkit/win32/web_browser.h"

namespace {

constexpr UINT kTickMs = 1000;

// The status argument of a NavigateError as a number; false without one.
bool StatusCode(const VARIANT* status, int32_t& code) {
    if (status == nullptr) return false;
    VARIANT value;
    VariantInit(&value);
    if (FAILED(VariantChangeType(&value, const_cast<VARIANT*>(status), 0, VT_I4))) return false;
    code = V_I4(&value);
    return true;
}

}  // namespace

CNavigateErrorPanel::~CNavigateErrorPanel() {
    if (m_manager != nullptr) m_manager->RemoveNotifier(this);
}

void CNavigateErrorPanel::Attach(HWND window, CPaintManagerUI& manager, CWebBrowserUI* browser,
                                 CWebBrowserEventHandler& next) {
    if (m_manager != nullptr || browser == nullptr) return;
    m_window = window;
    m_manager = &manager;
    m_browser = browser;
    SetNext(&next);
    m_manager->AddNotifier(this);
    browser->SetWebBrowserEventHandler(this);
}

void CNavigateErrorPanel::BeforeNavigate2(IDispatch* disp, VARIANT* url, VARIANT* flags, VARIANT* targetFrameName,
                                          VARIANT* postData, VARIANT* headers, VARIANT_BOOL* cancel) {
    if (IsRetryNavigation(disp, EventAddress(url))) return;
    CWebBrowserEventStage::BeforeNavigate2(disp, url, flags, targetFrameName, postData, headers, cancel);
}

void CNavigateErrorPanel::NavigateError(IDispatch* disp, VARIANT* url, VARIANT* targetFrameName, VARIANT* statusCode,
                                        VARIANT_BOOL* cancel) {
    if (TakeNavigateError(disp, url, statusCode, cancel)) return;
    CWebBrowserEventStage::NavigateError(disp, url, targetFrameName, statusCode, cancel);
}

bool CNavigateErrorPanel::TakeNavigateError(IDispatch* disp, const VARIANT* url, const VARIANT* status,
                                            VARIANT_BOOL* cancel) {
    if (m_browser == nullptr || m_stopped || cancel == nullptr || !m_browser->IsTopBrowser(disp)) return false;
    int32_t code = 0;
    if (!StatusCode(status, code) || !IsReportedNavigateFailure(code)) return false;
    if (!EnsureBuilt()) return false;
    *cancel = VARIANT_TRUE;
    // A report without an address tries the page the browser started with.
    const CUIString address = EventAddress(url);
    if (!address.IsEmpty()) {
        m_address = address;
    } else if (m_address.IsEmpty()) {
        m_address = m_browser->GetHomePage();
    }
    m_schedule.Failed();
    SetText(kPanelErrorText, kNavigateFailedText);
    SetText(kPanelErrorDetail, NavigateFailureDetail(code));
    ShowCountdown();
    Show();
    ::SetTimer(m_window, kTimerId, kTickMs, nullptr);
    return true;
}

// Whatever address the try ends at counts: the browser reports where it
// landed after redirects and normalisation, not the address it was sent to.
// A completion heard before the try began, or after it failed, does not.
void CNavigateErrorPanel::NavigateComplete2(IDispatch* disp, VARIANT* url, const CUIString& controlName) {
    if (!m_stopped && m_browser != nullptr && m_schedule.GetState() == RetrySchedule::State::Retrying &&
        m_browser->IsTopBrowser(disp)) {
        m_schedule.Succeeded();
        Hide();
    }
    CWebBrowserEventStage::NavigateComplete2(disp, url, controlName);
}

bool CNavigateErrorPanel::OnTimer(UINT_PTR id) {
    if (id != kTimerId) return false;
    if (m_stopped || m_schedule.GetState() != RetrySchedule::State::CountingDown) {
        ::KillTimer(m_window, kTimerId);
    } else if (m_schedule.Tick()) {
        Retry();
    } else {
        ShowCountdown();
    }
    return true;
}

void CNavigateErrorPanel::RetryNow() {
    if (m_stopped || !IsShown()) return;
    m_schedule.RetryNow();
    Retry();
}

bool CNavigateErrorPanel::IsRetryNavigation(IDispatch* disp, const CUIString& address) const {
    return !m_stopped && m_browser != nullptr && m_schedule.GetState() == RetrySchedule::State::Retrying &&
           address == m_address && m_browser->IsTopBrowser(disp);
}

// The countdown runs only while the panel shows; hiding it stops the timer.
void CNavigateErrorPanel::Stop() {
    m_stopped = true;
    if (IsShown()) Hide();
}

bool CNavigateErrorPanel::IsShown() const { return m_panel != nullptr && m_panel->IsVisible(); }

LRESULT CNavigateErrorPanel::HitTest(LRESULT code, LPARAM lParam) const {
    if (code != HTCAPTION || !IsShown()) return code;
    POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    ::ScreenToClient(m_window, &point);
    return m_panel->GetPos().Contains(point.x, point.y) ? HTCLIENT : code;
}

void CNavigateErrorPanel::Notify(TNotifyUI& msg) {
    if (msg.sType == L"click" && IsShown() && msg.pSender != nullptr && msg.pSender == m_panel->FindControl(kPanelRetry)) {
        RetryNow();
    }
}

bool CNavigateErrorPanel::EnsureBuilt() {
    if (m_buildTried) return m_panel != nullptr;
    m_buildTried = true;
    CContainerUI* parent = m_browser->GetParent() != nullptr ? m_browser->GetParent()->AsContainer() : nullptr;
    CZipArchive* archive = CPaintManagerUI::GetResourceArchive();
    std::vector<uint8_t> layout;
    if (parent == nullptr || archive == nullptr ||
        !CDialogBuilder::ExtractLayout(*archive, kNavigateErrorLayout, layout)) {
        return false;
    }
    CControlUI* panel = CDialogBuilder().CreatePart(layout.data(), layout.size(), *m_manager);
    if (panel == nullptr) return false;
    panel->SetVisible(false);
    // In the browser's place: while the browser is hidden it takes no room,
    // so the panel gets the rectangle the browser had.
    parent->AddAt(panel, parent->GetItemIndex(m_browser));
    m_panel = panel;
    return true;
}

void CNavigateErrorPanel::Show() {
    m_panel->SetVisible(true);
    m_browser->SetVisible(false);
}

void CNavigateErrorPanel::Hide() {
    ::KillTimer(m_window, kTimerId);
    m_panel->SetVisible(false);
    m_browser->SetVisible(true);
}

void CNavigateErrorPanel::SetText(const wchar_t* name, const CUIString& text) {
    if (CControlUI* control = m_panel->FindControl(name)) control->SetText(text);
}

void CNavigateErrorPanel::ShowCountdown() { SetText(kPanelCountdown, RetryCountdownText(m_schedule.SecondsLeft())); }

// The state and texts are settled before the navigation starts: the browser
// may report its failure while Navigate2 runs.
void CNavigateErrorPanel::Retry() {
    ::KillTimer(m_window, kTimerId);
    SetText(kPanelCountdown, kRetryingText);
    // A copy: a failure reported while Navigate2 runs replaces m_address.
    const CUIString address = m_address;
    m_browser->Navigate2(address.GetData());
}
