#include "windows/new_window_stage.h"

#include <shobjidl.h>

#include "windows/core/new_window_rule.h"
#include "windows/shell_open.h"

// NWMF_USERINITIATED, which the MinGW-w64 headers spell NWMF_USERINITED.
static_assert(kNewWindowUserInitiated == NWMF_USERINITED, "the rule's flag is Windows' own");

void CNewWindowStage::NewWindow3(IDispatch**, VARIANT_BOOL* cancel, DWORD flags, BSTR, BSTR url) {
    // No window is opened for any request: the browser is handed back none.
    if (cancel != nullptr) *cancel = VARIANT_TRUE;
    // The address as a text: a string with a zero inside is read up to it,
    // as the shell reads what it is given.
    const CUIString address(url != nullptr ? url : L"");
    const bool handsOff = m_handOff != nullptr && m_handOff->OpensGame(address);
    switch (DecideNewWindow(handsOff, address.GetData(), flags)) {
    case NewWindowAction::HandOff: m_handOff->HandOff(address); break;
    case NewWindowAction::OpenInBrowser: OpenWithShell(address.GetData()); break;
    case NewWindowAction::Drop: break;
    }
}
