#include "windows/tray_icon.h"

#include <cstring>

static_assert(sizeof(NOTIFYICONDATAW) == CTrayIcon::kRecordSize,
              "the notification record must be the full structure, hBalloonIcon included");

CTrayIcon::CTrayIcon() {
    std::memset(&m_nid, 0, sizeof(m_nid));
}

CTrayIcon::~CTrayIcon() {
    RemoveIcon();
}

void CTrayIcon::AddIcon(HWND owner, HICON icon, const wchar_t* tip) {
    m_hOwner = owner;
    m_nid.cbSize = kRecordSize;
    m_nid.hWnd = owner;
    m_hIcon = icon;
    m_nid.hIcon = icon;
    m_nid.uFlags = NIF_ICON | NIF_MESSAGE;
    m_nid.uCallbackMessage = WM_TRAYICON;
    if (tip != nullptr) {
        m_nid.uFlags |= NIF_TIP;
        // A longer client title is cut so that the field keeps its terminator.
        const size_t capacity = sizeof(m_nid.szTip) / sizeof(m_nid.szTip[0]);
        size_t length = 0;
        while (length + 1 < capacity && tip[length] != L'\0') ++length;
        std::memcpy(m_nid.szTip, tip, length * sizeof(wchar_t));
        m_nid.szTip[length] = L'\0';
    }
    ::Shell_NotifyIconW(NIM_ADD, &m_nid);
}

void CTrayIcon::RemoveIcon() {
    if (m_nid.hWnd != nullptr) {
        ::Shell_NotifyIconW(NIM_DELETE, &m_nid);
        std::memset(&m_nid, 0, sizeof(m_nid));
    }
    m_hOwner = nullptr;
}
