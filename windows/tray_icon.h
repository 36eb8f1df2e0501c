// CTrayIcon: the game window's icon in the notification area, a thin wrapper
// of the shell's NOTIFYICONDATAW record.
#pragma once

#include <windows.h>
#include <shellapi.h>

// The callback message the shell sends to the icon's owner window.
constexpr UINT WM_TRAYICON = WM_USER + 1;

class CTrayIcon {
public:
    // The size of the full record of Windows Vista and later (up to and
    // including hBalloonIcon): 956 bytes in the 32-bit shell; the 64-bit
    // build's record is larger because its handles are.
#ifdef _WIN64
    static constexpr DWORD kRecordSize = 976;
#else
    static constexpr DWORD kRecordSize = 956;
#endif

    CTrayIcon();
    ~CTrayIcon();
    CTrayIcon(const CTrayIcon&) = delete;
    CTrayIcon& operator=(const CTrayIcon&) = delete;

    // Registers the icon. The tip is cut to what the record holds: 127
    // characters and the terminating zero. The icon is not owned.
    void AddIcon(HWND owner, HICON icon, const wchar_t* tip);
    // Unregisters the icon if one is registered; harmless to repeat.
    void RemoveIcon();

    // Takes the registered icon out of the notification area (true) or puts
    // it back (false), as it was; the record keeps it registered.
    void SetHidden(bool hidden);
    bool IsHidden() const { return m_hidden; }
    // A balloon of the icon with a title and a text (each cut to what the
    // record holds); nothing without an icon shown. A click on it arrives
    // as the callback with NIN_BALLOONUSERCLICK. The record keeps the last
    // balloon's texts.
    void ShowBalloon(const wchar_t* title, const wchar_t* text);

    HWND GetOwner() const { return m_hOwner; }
    const NOTIFYICONDATAW& GetRecord() const { return m_nid; }

private:
    HWND m_hOwner = nullptr;
    HICON m_hIcon = nullptr;
    bool m_hidden = false;
    NOTIFYICONDATAW m_nid;
};
