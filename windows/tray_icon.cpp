#include "windows/tray_icon.h"

#include <cstring>

static_assert(sizeof(NOTIFYICONDATAW) == CTrayIcon::kRecordSize,
              "the notification record must be the full structure, hBalloonIcon included");

namespace {

// Copies `text` into a field of `Size` characters, cut so that the field
// keeps its terminating zero.
template <size_t Size>
void CopyCut(wchar_t (&field)[Size], const wchar_t* text) {
    size_t length = 0;
    while (text != nullptr && length + 1 < Size && text[length] != L'\0') ++length;
    if (length > 0) std::memcpy(field, text, length * sizeof(wchar_t));
    field[length] = L'\0';
}

}  // namespace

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
        CopyCut(m_nid.szTip, tip);
    }
    m_hidden = false;
    ::Shell_NotifyIconW(NIM_ADD, &m_nid);
}

void CTrayIcon::RemoveIcon() {
    if (m_nid.hWnd != nullptr) {
        ::Shell_NotifyIconW(NIM_DELETE, &m_nid);
        std::memset(&m_nid, 0, sizeof(m_nid));
    }
    m_hOwner = nullptr;
    m_hidden = false;
}

void CTrayIcon::SetHidden(bool hidden) {
    if (m_nid.hWnd == nullptr || hidden == m_hidden) return;
    m_hidden = hidden;
    // Put back as it was first added: the kept record's flags never carry
    // a balloon (ShowBalloon sends those on a copy), so none comes back.
    ::Shell_NotifyIconW(hidden ? NIM_DELETE : NIM_ADD, &m_nid);
}

void CTrayIcon::ShowBalloon(const wchar_t* title, const wchar_t* text) {
    if (m_nid.hWnd == nullptr) return;
    CopyCut(m_nid.szInfoTitle, title);
    CopyCut(m_nid.szInfo, text);
    m_nid.dwInfoFlags = NIIF_INFO;
    if (m_hidden) return;
    NOTIFYICONDATAW record = m_nid;
    record.uFlags = NIF_INFO;
    ::Shell_NotifyIconW(NIM_MODIFY, &record);
}
