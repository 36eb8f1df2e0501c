// The interfaces through which a window takes part in its paint manager's
// work: control notifications, message filters and the accelerator
// translation of hosted controls.
#pragma once

#include <windows.h>

#include "toolkit/core/ui_string.h"

class CControlUI;

// A notification a control sent to its window ("click", ...).
struct TNotifyUI {
    CUIString sType;
    CControlUI* pSender = nullptr;
    DWORD dwTimestamp = 0;
    POINT ptMouse = {};
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

class INotifyUI {
public:
    virtual void Notify(TNotifyUI& msg) = 0;

protected:
    ~INotifyUI() = default;
};

// Sees a message before it is dispatched. Setting `handled` consumes it.
class IMessageFilterUI {
public:
    virtual LRESULT MessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) = 0;

protected:
    ~IMessageFilterUI() = default;
};

// A hosted control (such as a browser) that wants key messages meant for its
// own windows before the toolkit's filters see them. S_OK consumes the message.
class ITranslateAccelerator {
public:
    virtual LRESULT TranslateAccelerator(MSG* msg) = 0;

protected:
    ~ITranslateAccelerator() = default;
};
