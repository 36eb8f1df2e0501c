// A skinned test window built from a layout of the test skin package, which
// records what the window base tells it; and helpers to drive it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include <doctest/doctest.h>

#include "tests/support/message_pump.h"
#include "toolkit/core/control.h"
#include "toolkit/win32/window_impl_base.h"

// Runs the toolkit's message handling for `milliseconds`: what MessageLoop
// does (the environment gives the pump the toolkit's filters), without
// waiting for WM_QUIT.
inline void PumpMessages(DWORD milliseconds = 60) {
    testsupport::PumpFor(milliseconds);
}

class TestWindow : public WindowImplBase {
public:
    explicit TestWindow(const wchar_t* layout, UINT resourceId = kDefaultSkinPackageId)
        : m_layout(layout), m_resourceId(resourceId) {}
    ~TestWindow() override {
        if (::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
    }

    // A visible top-level window at `at`, optionally owned; its size comes
    // from the layout.
    HWND CreateShown(HWND owner = nullptr, DWORD exStyle = 0, POINT at = {50, 50}) {
        HWND window = Create(owner, L"test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, exStyle, at.x, at.y, 0, 0);
        if (window != nullptr) ::UpdateWindow(window);
        return window;
    }

    CPaintManagerUI& Manager() { return m_pm; }
    CControlUI* Find(const wchar_t* name) { return m_pm.FindControl(name); }

    // Pass Return/Escape and clicks on to the defaults of the base.
    bool defaultKeys = false;
    bool defaultClicks = false;

    int initCount = 0;
    std::vector<CUIString> clicks;
    std::vector<WPARAM> keys;
    bool finalMessage = false;

    LPCWSTR GetWndClassName() const override { return L"SkinUITestWindow"; }
    void OnFinalMessage(HWND hWnd) override {
        WindowImplBase::OnFinalMessage(hWnd);
        finalMessage = true;
    }
    void InitWindow() override { ++initCount; }
    void OnClick(TNotifyUI& msg) override {
        clicks.push_back(msg.pSender->GetName());
        if (defaultClicks) WindowImplBase::OnClick(msg);
    }
    CUIString GetLayoutFolder() override { return L".\\"; }
    CUIString GetLayoutFile() override { return m_layout; }
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override {
        keys.push_back(wParam);
        return defaultKeys ? WindowImplBase::ResponseDefaultKeyEvent(wParam) : 0;
    }
    UINT GetResourceID() const override { return m_resourceId; }

private:
    CUIString m_layout;
    UINT m_resourceId;
};

// The centre of a control's rectangle, in client coordinates.
inline POINT CentreOf(const CControlUI* control) {
    const UIRect& r = control->GetPos();
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

namespace doctest {
template <>
struct StringMaker<UIRect> {
    static String convert(const UIRect& r) {
        return ("{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
                std::to_string(r.bottom) + "}")
            .c_str();
    }
};
}  // namespace doctest

// ASCII names for test messages.
inline std::string Narrow(const wchar_t* text) {
    std::string out;
    for (; *text != L'\0'; ++text) out += static_cast<char>(*text < 0x80 ? *text : '?');
    return out;
}

inline LPARAM PointParam(POINT p) { return MAKELPARAM(p.x, p.y); }
