// The game's exit question. A second close request can open a second box
// while the first is still open; the first box's MessageBoxW cannot return
// until the second one has. So the answer "Yes" is acted on the moment it is
// given in either box, not when its MessageBoxW returns: the program can end
// at once, and every box still open goes with the window that owns it.
//
// However the answer reaches the box (a click, or a message posted or sent
// from another program), it is acted on inside the box's own window
// procedure, before the box's modal loop looks at another message.
#pragma once

#include <windows.h>

#include <functional>

// Asks "正在游戏是否退出？" in a box owned by `owner` (captioned "提示",
// Yes and No, information icon). `onYes` runs as soon as the player answers
// Yes; it may destroy `owner`, and the box with it. Returns the box's answer,
// as MessageBoxW does; a box that went with its owner gives neither answer.
int AskToExit(HWND owner, const std::function<void()>& onYes);
