// Process entry: single-instance start-up around the login window.
#include <windows.h>
#include <ole2.h>

#include "app/startup_hooks.h"
#include "config/client_config.h"
#include "resources/resource_ids.h"
#include "toolkit/win32/paint_manager.h"
#include "toolkit/win32/scoped_win.h"
#include "toolkit/win32/system_scale.h"
#include "windows/browser_features.h"
#include "windows/login_window.h"
#include "windows/shell_window.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    StartupHooks::OnEntry();
    // COM, then OLE. Whichever way WinMain returns, the holders below go in
    // the opposite order: the mutex is closed, then OLE and then COM are
    // released.
    const ScopedCom com;
    const ScopedOle ole;

    CPaintManagerUI::SetInstance(instance);
    CPaintManagerUI::SetResourceDll(instance);

    CConfigMarkup settings(instance);
    settings.LoadConfigResource(MC_ID_SETTINGS);
    settings.FillClientConfig(GetClientConfig());
    // One display scale for the whole run, read before any window exists:
    // the system's, or less where the login window would not fit the screen.
    const UIScale scale = FitScale(SystemScale::ReadSystemDpi(), GetClientConfig()->GetLoginFrameSize(),
                                   SystemScale::PrimaryWorkArea());
    CPaintManagerUI::SetProcessScale(scale);
    GetClientConfig()->ScaleGeometry(scale);

    CMicroClientLogin* login = GetLoginWindow();
    if (login == nullptr) return -1;

    const wchar_t* clientName = GetClientConfig()->GetClientName().GetData();
    const ScopedKernelHandle running(::OpenMutexW(MUTEX_ALL_ACCESS, TRUE, clientName));
    if (running) {
        ::MessageBoxW(nullptr, L"微端已经运行了。", L"提示", MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    const ScopedKernelHandle guard(::CreateMutexW(nullptr, FALSE, clientName));

    // The login background decodes on a worker while the window is made.
    login->PrefetchLayoutImages();
    // Before the login page frame makes the first browser.
    PrepareBrowserFeatures(*GetClientConfig());
    if (login->Create(nullptr, kLoginWindowTitle, kLoginWindowStyle, 0, 0, 0, 0, 0, nullptr) == nullptr) {
        // The window did not survive its creation (closed from outside while
        // a box of its creation was open, for one): its object may be gone,
        // and there is nothing to show or to wait for.
        return 0;
    }
    login->CenterWindow();
    ::ShowWindow(login->GetHWND(), SW_SHOWNORMAL);
    StartupHooks::OnFirstShow(login->GetHWND());

    CPaintManagerUI::MessageLoop();
    return 0;
}
