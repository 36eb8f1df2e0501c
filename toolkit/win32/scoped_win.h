// Holders that give each Windows handle exactly one owner, which releases it
// when it goes out of scope. None of them can be copied; ownership moves.
#pragma once

#include <windows.h>

#include <utility>

// Owns a handle released by Release(handle): an icon (DestroyIcon), a menu
// (DestroyMenu) and the like.
template <typename Handle, BOOL(WINAPI* Release)(Handle)>
class ScopedHandle {
public:
    ScopedHandle() = default;
    explicit ScopedHandle(Handle handle) : m_handle(handle) {}
    ~ScopedHandle() { Reset(); }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    ScopedHandle(ScopedHandle&& other) noexcept : m_handle(other.Detach()) {}
    ScopedHandle& operator=(ScopedHandle&& other) noexcept {
        if (this != &other) Reset(other.Detach());
        return *this;
    }

    Handle Get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }
    // Releases the handle held and takes `handle` instead.
    void Reset(Handle handle = nullptr) {
        if (m_handle != nullptr) Release(m_handle);
        m_handle = handle;
    }
    // Gives the handle up without releasing it.
    Handle Detach() { return std::exchange(m_handle, nullptr); }

private:
    Handle m_handle = nullptr;
};

using ScopedIcon = ScopedHandle<HICON, ::DestroyIcon>;
using ScopedMenu = ScopedHandle<HMENU, ::DestroyMenu>;
