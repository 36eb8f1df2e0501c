// The login window: the first window the player sees. A see-through skinned
// window with the login artwork, a minimise and a close button placed from the
// settings, and the login page frame laid over its web area. Its destruction
// ends the program's message loop.
#pragma once

#include "skin/layout_names.h"
#include "toolkit/win32/window_impl_base.h"
#include "windows/boss_key.h"
#include "windows/shell_window.h"
#include "windows/sound_mute.h"

class CControlUI;
class CMircroClientWebFrame;

class CMicroClientLogin : public WindowImplBase, private IBossKeyWatcher {
public:
    CMicroClientLogin() { m_bossKey.AddWatcher(this); }
    LPCWSTR GetWndClassName() const override { return kShellWindowClass; }
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;
    void InitWindow() override;
    void OnClick(TNotifyUI& msg) override;
    CUIString GetLayoutFolder() override { return L".\\"; }
    CUIString GetLayoutFile() override { return kLoginLayout; }
    // Return and Escape do nothing in this window.
    LRESULT ResponseDefaultKeyEvent(WPARAM) override { return 0; }
    UILIB_RESOURCETYPE GetResourceType() const override { return UILIB_ZIPRESOURCE; }
    UINT GetResourceID() const override { return MC_ID_SKIN_PACKAGE; }
    LRESULT OnDestroy(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) override;

    CMircroClientWebFrame* GetWebFrame() const { return m_pWebFrame; }
    // Called by the frame when its window is gone: nothing is moved any more.
    void ForgetWebFrame(const CMircroClientWebFrame* frame);

    CBossKey& GetBossKey() { return m_bossKey; }
    SoundMute& GetSound() { return m_sound; }

private:
    // IBossKeyWatcher: the sound is muted while the shell is hidden.
    void OnShellHidden(bool hidden) override { m_sound.SetHidden(hidden); }

    void CreateWebFrame(const UIRect& webRect);

    // The login page frame; it deletes itself when its window goes. Null
    // until InitWindow, and again once the frame's window is gone.
    CMircroClientWebFrame* m_pWebFrame = nullptr;
    SoundMute m_sound;
    CBossKey m_bossKey;
};

// The single login window object: created on the first call, null once it
// has been destroyed.
CMicroClientLogin* GetLoginWindow();

// Makes `control` floating at (left, top) with the given size, as given, even
// when negative. False for a missing control.
bool PlaceFloatControl(CControlUI* control, int left, int top, int width, int height);
