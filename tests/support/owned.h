// Single owners for the COM pointers and Windows handles of test code: each
// reference or handle is given up by exactly one object, when it goes.
#pragma once

#include <windows.h>
#include <oleauto.h>
#include <unknwn.h>

#include <utility>

// One reference to a COM object.
template <class T>
class ComRef {
public:
    ComRef() = default;
    // Takes over a reference the caller already holds.
    static ComRef Adopt(T* pointer) {
        ComRef ref;
        ref.m_pointer = pointer;
        return ref;
    }
    // Takes a reference of its own.
    static ComRef Share(T* pointer) {
        if (pointer != nullptr) pointer->AddRef();
        return Adopt(pointer);
    }
    ~ComRef() { Reset(); }
    ComRef(const ComRef& other) : m_pointer(other.m_pointer) {
        if (m_pointer != nullptr) m_pointer->AddRef();
    }
    ComRef(ComRef&& other) noexcept : m_pointer(std::exchange(other.m_pointer, nullptr)) {}
    ComRef& operator=(ComRef other) noexcept {
        std::swap(m_pointer, other.m_pointer);
        return *this;
    }

    T* Get() const { return m_pointer; }
    T* operator->() const { return m_pointer; }
    explicit operator bool() const { return m_pointer != nullptr; }
    // For a call that hands out a new reference: releases the one held first.
    T** Put() {
        Reset();
        return &m_pointer;
    }
    void** PutVoid() { return reinterpret_cast<void**>(Put()); }
    void Reset() {
        if (m_pointer != nullptr) std::exchange(m_pointer, nullptr)->Release();
    }

private:
    T* m_pointer = nullptr;
};

// A Windows handle given back by `Free` (DestroyWindow, DeleteObject, ...).
template <class Handle, auto Free>
class Owned {
public:
    Owned() = default;
    explicit Owned(Handle handle) : m_handle(handle) {}
    ~Owned() { Reset(); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    Owned(Owned&& other) noexcept : m_handle(std::exchange(other.m_handle, Handle())) {}
    Owned& operator=(Owned&& other) noexcept {
        if (this != &other) {
            Reset();
            m_handle = std::exchange(other.m_handle, Handle());
        }
        return *this;
    }

    Handle Get() const { return m_handle; }
    explicit operator bool() const { return m_handle != Handle(); }
    void Reset(Handle handle = Handle()) {
        if (m_handle != Handle()) Free(m_handle);
        m_handle = handle;
    }

private:
    Handle m_handle = Handle();
};

using OwnedWindow = Owned<HWND, &::DestroyWindow>;
using OwnedGdiObject = Owned<HGDIOBJ, &::DeleteObject>;
using OwnedMemoryDc = Owned<HDC, &::DeleteDC>;
using OwnedHandle = Owned<HANDLE, &::CloseHandle>;

// A device context of a window (or of the screen), given back with ReleaseDC.
class WindowDc {
public:
    explicit WindowDc(HWND window) : m_window(window), m_dc(::GetDC(window)) {}
    ~WindowDc() {
        if (m_dc != nullptr) ::ReleaseDC(m_window, m_dc);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC Get() const { return m_dc; }

private:
    HWND m_window;
    HDC m_dc;
};

// A BSTR freed with SysFreeString.
class OwnedBstr {
public:
    explicit OwnedBstr(const wchar_t* text) : m_text(::SysAllocString(text)) {}
    ~OwnedBstr() { ::SysFreeString(m_text); }
    OwnedBstr(const OwnedBstr&) = delete;
    OwnedBstr& operator=(const OwnedBstr&) = delete;
    BSTR Get() const { return m_text; }

private:
    BSTR m_text;
};
