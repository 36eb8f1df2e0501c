#include "windows/boss_key.h"

#include <commctrl.h>

#include "toolkit/core/pointer_list.h"

static_assert(kModifierAlt == MOD_ALT && kModifierCtrl == MOD_CONTROL && kModifierShift == MOD_SHIFT &&
                  kModifierWin == MOD_WIN,
              "key combinations carry RegisterHotKey's modifier bits");

namespace {

// Windows that only show while the pointer rests somewhere: hidden with the
// rest, never shown again.
bool IsTransient(HWND window) {
    wchar_t name[32] = {};
    ::GetClassNameW(window, name, 32);
    return ::lstrcmpiW(name, TOOLTIPS_CLASSW) == 0;
}

BOOL CALLBACK CollectShown(HWND window, LPARAM list) {
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    if (process == ::GetCurrentProcessId() && ::IsWindowVisible(window))
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

// The top-level window `window` belongs to, or null.
HWND TopLevelOf(HWND window) { return window != nullptr ? ::GetAncestor(window, GA_ROOT) : nullptr; }

}  // namespace

void CBossKey::Register(HWND window, const CUIString& setting) {
    const KeyCombinationResult read = ReadKeyCombination(setting.Str());
    if (read.status != KeyCombinationStatus::Ok) {
        m_state = State::Off;
        m_keys = KeyCombination{};
        m_hotKey.Reset();
        return;
    }
    m_keys = read.combination;
    // Held down, the combination hides and shows only once.
    m_state = m_hotKey.Register(window, kHotKeyId, m_keys.modifiers | MOD_NOREPEAT, m_keys.key) ? State::Ready
                                                                                                : State::Unavailable;
}

bool CBossKey::OnHotKey(WPARAM id) {
    if (id != static_cast<WPARAM>(kHotKeyId)) return false;
    if (m_hidden) {
        Show();
    } else {
        Hide();
    }
    return true;
}

void CBossKey::Hide() {
    if (m_state != State::Ready || m_hidden) return;
    // An open menu ends first: its window would otherwise stay behind.
    ::EndMenu();
    std::vector<HWND> shown;
    ::EnumWindows(&CollectShown, reinterpret_cast<LPARAM>(&shown));
    const HWND foreground = ::GetForegroundWindow();
    m_active = nullptr;
    m_hiddenWindows.clear();
    for (HWND window : shown) {
        if (!IsTransient(window)) m_hiddenWindows.push_back(window);
        if (window == foreground) m_active = window;
    }
    // Without a window of the shell in front, the one the player last used.
    if (m_active == nullptr) m_active = TopLevelOf(::GetActiveWindow());
    if (m_active == nullptr && !m_hiddenWindows.empty()) m_active = m_hiddenWindows.front();
    m_focus = ::GetFocus();
    for (HWND window : shown) ::ShowWindow(window, SW_HIDE);
    m_hidden = true;
    Tell(true);
}

void CBossKey::Show() {
    if (!m_hidden) return;
    m_hidden = false;
    // Bottom of the stacking order first, so that each comes back above the
    // ones that were below it.
    for (auto it = m_hiddenWindows.rbegin(); it != m_hiddenWindows.rend(); ++it)
        if (::IsWindow(*it)) ::ShowWindow(*it, SW_SHOWNA);
    m_hiddenWindows.clear();
    Tell(false);
    if (m_active != nullptr && ::IsWindow(m_active)) {
        ::SetForegroundWindow(m_active);
        if (m_focus != nullptr && ::IsWindow(m_focus) && TopLevelOf(m_focus) == m_active) ::SetFocus(m_focus);
    }
    m_active = nullptr;
    m_focus = nullptr;
}

void CBossKey::AddWatcher(IBossKeyWatcher* watcher) { AddOnce(m_watchers, watcher); }
void CBossKey::RemoveWatcher(IBossKeyWatcher* watcher) { RemoveFrom(m_watchers, watcher); }

void CBossKey::Tell(bool hidden) {
    // A copy: a watcher may go while it is told.
    const std::vector<IBossKeyWatcher*> watchers = m_watchers;
    for (IBossKeyWatcher* watcher : watchers) watcher->OnShellHidden(hidden);
}
