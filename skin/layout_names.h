// The layouts of the skin package that the shell's three windows are built
// from, by their entry names. Without any of them that window cannot be
// built and the shell ends with "加载资源文件失败"; mc-pack's checks refuse a
// skin that lacks one.
#pragma once

constexpr const wchar_t* kLoginLayout = L"login.xml";               // the login window
constexpr const wchar_t* kLoginFrameLayout = L"loginWebWnd.xml";    // the login page frame
constexpr const wchar_t* kGameLayout = L"playGameWindow.xml";       // the game window

constexpr const wchar_t* kShellLayouts[] = {kLoginLayout, kLoginFrameLayout, kGameLayout};

// The optional panel that the login page frame and the game window show in
// place of their browser when its page cannot be reached. A skin without it
// leaves the browser to show its own error page. Its controls, by name:
// "errorText" and "errorDetail" (what happened, set by the shell), "retry"
// (tries again at once) and "countdown" (the time to the next try).
constexpr const wchar_t* kNavigateErrorLayout = L"navigateError.xml";
