#include "toolkit/win32/paint_manager.h"

HINSTANCE CPaintManagerUI::s_instance = nullptr;
HINSTANCE CPaintManagerUI::s_resourceDll = nullptr;

void CPaintManagerUI::SetInstance(HINSTANCE instance) { s_instance = instance; }
HINSTANCE CPaintManagerUI::GetInstance() { return s_instance; }
void CPaintManagerUI::SetResourceDll(HINSTANCE instance) { s_resourceDll = instance; }
HINSTANCE CPaintManagerUI::GetResourceDll() { return s_resourceDll != nullptr ? s_resourceDll : s_instance; }

void CPaintManagerUI::MessageLoop() {
    MSG msg = {};
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}
