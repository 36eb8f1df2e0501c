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
// leaves the browser to show its own error page.
constexpr const wchar_t* kNavigateErrorLayout = L"navigateError.xml";
// The panel's controls the shell finds by name.
constexpr const wchar_t* kPanelErrorText = L"errorText";     // label: what happened, set by the shell
constexpr const wchar_t* kPanelErrorDetail = L"errorDetail"; // label: the cause in short, set by the shell
constexpr const wchar_t* kPanelRetry = L"retry";             // button: tries again at once
constexpr const wchar_t* kPanelCountdown = L"countdown";     // label: the time to the next try, set by the shell
