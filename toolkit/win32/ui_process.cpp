#include "toolkit/win32/ui_process.h"

UIProcessState& UIProcess() {
    // Never deleted: see the header.
    static UIProcessState* const state = new UIProcessState;
    return *state;
}
