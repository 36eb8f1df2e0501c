#include "windows/sound_mute.h"

#include <audiopolicy.h>
#include <mmdeviceapi.h>

namespace {

// The session of this process on the default output device, or null.
ScopedComPtr<ISimpleAudioVolume> FindProcessSession() {
    ScopedComPtr<IMMDeviceEnumerator> devices;
    if (FAILED(::CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_INPROC_SERVER,
                                  __uuidof(IMMDeviceEnumerator), devices.PutVoid())) ||
        !devices) {
        return nullptr;
    }
    ScopedComPtr<IMMDevice> device;
    if (FAILED(devices->GetDefaultAudioEndpoint(eRender, eMultimedia, device.Put())) || !device) return nullptr;
    ScopedComPtr<IAudioSessionManager> sessions;
    if (FAILED(device->Activate(__uuidof(IAudioSessionManager), CLSCTX_INPROC_SERVER, nullptr, sessions.PutVoid())) ||
        !sessions) {
        return nullptr;
    }
    // GUID_NULL (here null) and FALSE: the process's default session, in
    // which the process plays unless it asks for another.
    ScopedComPtr<ISimpleAudioVolume> volume;
    if (FAILED(sessions->GetSimpleAudioVolume(nullptr, FALSE, volume.Put()))) return nullptr;
    return volume;
}

}  // namespace

bool SoundMute::Refresh() {
    m_session = FindProcessSession();
    // A session found on a device plugged in since is muted too; one the
    // shell wants to sound is left as it is, which keeps a mute set in the
    // system's volume mixer.
    if (Wanted()) Apply();
    return IsAvailable();
}

bool SoundMute::Toggle() {
    if (!Refresh()) return false;
    m_playerMuted = !m_playerMuted;
    Apply();
    return true;
}

void SoundMute::SetHidden(bool hidden) {
    m_hidden = hidden;
    m_session = FindProcessSession();
    Apply();
}

void SoundMute::Apply() {
    if (m_session) m_session->SetMute(Wanted() ? TRUE : FALSE, nullptr);
}
