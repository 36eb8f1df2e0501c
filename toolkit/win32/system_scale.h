// What the system says about the display, read once by start-up to choose
// the process's display scale (CPaintManagerUI::SetProcessScale) before the
// first window. The shell is aware of the system DPI only (its manifest says
// so): it never changes scale while it runs.
#pragma once

#include <windows.h>

#include "toolkit/core/display_scale.h"

namespace SystemScale {

// The system DPI: GetDpiForSystem where user32 has it (Windows 10 1607 and
// later), else the screen's LOGPIXELSX. 96 when neither answers.
int ReadSystemDpi();

// The size of the primary monitor's work area (the screen less the taskbar).
UISize PrimaryWorkArea();

}  // namespace SystemScale
