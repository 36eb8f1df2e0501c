// The player's mute switch for all sound of the shell's process: the
// process's own audio session on the default output device (Core Audio's
// ISimpleAudioVolume of the session GetSimpleAudioVolume(NULL, FALSE)
// gives), never another program's sound. The page plays its sound in this
// process, so muting the session mutes the game.
//
// The device is looked up again at every Refresh (the key press, the menu
// opening), so that a headset plugged in later works; a session found is
// muted when the shell wants it muted. Without a device, or when the
// session cannot be reached, the switch is unavailable and nothing fails.
// The player's choice lasts for the run; while the shell is hidden by the
// boss key the session is muted whatever the choice, and gets the choice
// back when the shell shows again.
#pragma once

#include <windows.h>
#include <audioclient.h>

#include "toolkit/win32/scoped_win.h"

class SoundMute {
public:
    SoundMute() = default;
    SoundMute(const SoundMute&) = delete;
    SoundMute& operator=(const SoundMute&) = delete;

    // Looks the session up afresh, mutes it when the shell wants it muted,
    // and returns whether there is one.
    bool Refresh();
    // The player's switch: with a session, turns the player's choice over
    // and applies it; without one, does nothing and returns false.
    bool Toggle();
    // Muted whatever the player chose while `hidden`; the player's choice
    // otherwise.
    void SetHidden(bool hidden);

    // The player's choice (the menu's check mark).
    bool IsMuted() const { return m_playerMuted; }
    // Whether the last lookup found a session.
    bool IsAvailable() const { return static_cast<bool>(m_session); }
    // The session last found (null without one); it shows what the switch did.
    ISimpleAudioVolume* Session() const { return m_session.Get(); }

private:
    bool Wanted() const { return m_playerMuted || m_hidden; }
    void Apply();

    ScopedComPtr<ISimpleAudioVolume> m_session;
    bool m_playerMuted = false;
    bool m_hidden = false;
};
