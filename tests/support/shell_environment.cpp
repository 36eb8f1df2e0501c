// The run of the in-process tests of the shell's windows: OLE on this
// thread, the toolkit pointed at this program (which carries the shell's
// resources), the shipped settings loaded, the toolkit's key filters in every
// wait, and the stand-in browser class active for the whole run, so that no
// window ever hosts Wine's real browser.
#include <windows.h>

#include <memory>

#include "config/client_config.h"
#include "resources/resource_ids.h"
#include "tests/support/fake_browser.h"
#include "tests/support/message_pump.h"
#include "tests/support/ole_session.h"
#include "tests/support/shell_fixture.h"
#include "tests/support/test_main.h"
#include "toolkit/win32/paint_manager.h"

namespace {

FakeBrowserClass* g_fakes = nullptr;

class ShellTestEnvironment : public testsupport::TestEnvironment {
public:
    ~ShellTestEnvironment() override {
        if (g_fakes == nullptr) return;
        DestroyLeftoverWindows();
        g_fakes = nullptr;
    }

    bool Start(int, char**, int& exitCode) override {
        exitCode = 2;
        if (!m_ole.Initialized()) return false;
        const HINSTANCE self = ::GetModuleHandleW(nullptr);
        CPaintManagerUI::SetInstance(self);
        CPaintManagerUI::SetResourceDll(self);
        CConfigMarkup settings(self);
        settings.LoadConfigResource(MC_ID_SETTINGS);
        exitCode = 3;
        if (!settings.FillClientConfig(GetClientConfig())) return false;
        testsupport::SetMessageFilter(&CPaintManagerUI::TranslateMessage);
        m_fakes = std::make_unique<FakeBrowserClass>();
        exitCode = 4;
        if (!m_fakes->IsRegistered()) return false;
        g_fakes = m_fakes.get();
        return true;
    }

private:
    // OLE goes last, after the stand-in class.
    testsupport::OleSession m_ole;
    std::unique_ptr<FakeBrowserClass> m_fakes;
};

}  // namespace

MC_TEST_ENVIRONMENT(ShellTestEnvironment)

FakeBrowserClass& Fakes() { return *g_fakes; }
