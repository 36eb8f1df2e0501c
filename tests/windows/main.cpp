// Runner of the in-process tests of the shell's windows: OLE on this thread,
// the toolkit pointed at this program (which carries the shell's resources),
// the shipped settings loaded, and the stand-in browser class active for the
// whole run, so that no window ever hosts Wine's real browser.
#define DOCTEST_CONFIG_IMPLEMENT
#include <doctest/doctest.h>

#include <windows.h>
#include <ole2.h>

#include "config/client_config.h"
#include "resources/resource_ids.h"
#include "tests/browser/fake_browser.h"
#include "tests/windows/shell_fixture.h"
#include "toolkit/win32/paint_manager.h"

namespace {

FakeBrowserClass* g_fakes = nullptr;

}  // namespace

FakeBrowserClass& Fakes() {
    return *g_fakes;
}

int main(int argc, char** argv) {
    if (FAILED(::OleInitialize(nullptr))) return 2;
    const HINSTANCE self = ::GetModuleHandleW(nullptr);
    CPaintManagerUI::SetInstance(self);
    CPaintManagerUI::SetResourceDll(self);
    CConfigMarkup settings(self);
    settings.LoadConfigResource(MC_ID_SETTINGS);
    if (!settings.FillClientConfig(GetClientConfig())) return 3;

    int result = 0;
    {
        FakeBrowserClass fakes;
        if (!fakes.IsRegistered()) return 4;
        g_fakes = &fakes;
        doctest::Context context(argc, argv);
        result = context.run();
        DestroyLeftoverWindows();
        g_fakes = nullptr;
    }
    ::OleUninitialize();
    return result;
}
