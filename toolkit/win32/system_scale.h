// The display scale of the process: read from the system once, at start-up
// before the first window, and kept for the rest of the process. The shell
// is aware of the system DPI only (its manifest says so): it never changes
// scale while it runs.
#pragma once

#include <windows.h>

#include "toolkit/core/display_scale.h"

namespace SystemScale {

// The system DPI: GetDpiForSystem where user32 has it (Windows 10 1607 and
// later), else the screen's LOGPIXELSX. 96 when neither answers.
int ReadSystemDpi();

// The size of the primary monitor's work area (the screen less the taskbar).
UISize PrimaryWorkArea();

// The scale every window made from now on is laid out at. Unity until set.
void Set(const UIScale& scale);
const UIScale& Get();

}  // namespace SystemScale
