// OLE, and with it COM, initialised on this thread while the object lives.
#pragma once

#include <windows.h>
#include <ole2.h>

namespace testsupport {

class OleSession {
public:
    OleSession() : m_initialized(SUCCEEDED(::OleInitialize(nullptr))) {}
    ~OleSession() {
        if (m_initialized) ::OleUninitialize();
    }
    OleSession(const OleSession&) = delete;
    OleSession& operator=(const OleSession&) = delete;

    bool Initialized() const { return m_initialized; }

private:
    bool m_initialized;
};

}  // namespace testsupport
