// Holders that give each Windows handle, GDI object and COM reference exactly
// one owner, which gives it back when it goes out of scope:
//
// - ScopedHandle and its names (ScopedIcon, ScopedMenu, ScopedHook,
//   ScopedKernelHandle, ScopedWindow, ScopedGdiObj, ScopedBitmap, ScopedFont,
//   ScopedRegion, ScopedMemoryDC): one handle, released by a fixed function.
//   They cannot be copied; ownership moves.
// - ScopedSelectObject: an object selected into a DC for the length of a
//   scope; ScopedPaint: BeginPaint and EndPaint around a scope.
// - ScopedWindowProperty: a window property removed again by its setter.
// - ScopedHotKey: a system-wide hotkey registered for a window.
// - ScopedComPtr and ScopedComQIPtr: one reference to a COM object; a copy
//   takes a reference of its own. ScopedBstr and ScopedVariant: a BSTR and a
//   VARIANT freed with the system's functions.
// - ScopedCom and ScopedOle: COM and OLE initialised on the calling thread
//   for the length of a scope.
//
// The GDI holders count the objects they own in one process-wide counter,
// read with LiveGdiObjectCount. It is kept in every build: GetGuiResources
// does not count GDI objects everywhere the program runs (Wine answers 0),
// and this count still shows whether long use gives back all it takes.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <oleauto.h>
#include <unknwn.h>

#include <atomic>
#include <cstddef>
#include <utility>

namespace scoped_win_detail {

// GDI objects and memory DCs owned by a holder right now, on all threads.
inline std::atomic<long> g_liveGdiObjects{0};

}  // namespace scoped_win_detail

// How many GDI objects (bitmaps, fonts, regions, brushes ...) and memory
// DCs the GDI holders own at this moment, over the whole process. A handle
// given up with Detach no longer counts.
inline long LiveGdiObjectCount() {
    return scoped_win_detail::g_liveGdiObjects.load(std::memory_order_relaxed);
}

// What a holder does when it takes or gives up a handle: nothing for most;
// the GDI holders keep the live count.
struct UncountedHandle {
    static void Took() {}
    static void Gave() {}
};

struct CountedGdiHandle {
    static void Took() { scoped_win_detail::g_liveGdiObjects.fetch_add(1, std::memory_order_relaxed); }
    static void Gave() { scoped_win_detail::g_liveGdiObjects.fetch_sub(1, std::memory_order_relaxed); }
};

// Owns a handle given back by `Release(handle)`; null is no handle.
template <typename Handle, auto Release, typename Count = UncountedHandle>
class ScopedHandle {
public:
    ScopedHandle() = default;
    ScopedHandle(std::nullptr_t) {}
    explicit ScopedHandle(Handle handle) : m_handle(handle) {
        if (m_handle != nullptr) Count::Took();
    }
    ~ScopedHandle() { Reset(); }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    ScopedHandle(ScopedHandle&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
    ScopedHandle& operator=(ScopedHandle&& other) noexcept {
        if (this != &other) {
            Reset();
            m_handle = std::exchange(other.m_handle, nullptr);
        }
        return *this;
    }

    Handle Get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }

    // Releases the handle held and takes `handle` instead; taking the handle
    // already held again changes nothing.
    void Reset(Handle handle = nullptr) {
        if (handle == m_handle) return;
        const Handle old = std::exchange(m_handle, handle);
        if (handle != nullptr) Count::Took();
        if (old != nullptr) {
            Release(old);
            Count::Gave();
        }
    }

    // Gives the handle up without releasing it: the caller (or the system)
    // owns it from now on.
    Handle Detach() {
        if (m_handle != nullptr) Count::Gave();
        return std::exchange(m_handle, nullptr);
    }

private:
    Handle m_handle = nullptr;
};

using ScopedIcon = ScopedHandle<HICON, &::DestroyIcon>;
using ScopedMenu = ScopedHandle<HMENU, &::DestroyMenu>;
using ScopedHook = ScopedHandle<HHOOK, &::UnhookWindowsHookEx>;

// A kernel object (mutex, thread, file ...) closed with CloseHandle.
using ScopedKernelHandle = ScopedHandle<HANDLE, &::CloseHandle>;

// Functions such as CreateFileW report failure with INVALID_HANDLE_VALUE,
// not null; their result goes through this before a holder takes it.
inline HANDLE NullIfInvalid(HANDLE handle) { return handle == INVALID_HANDLE_VALUE ? nullptr : handle; }

// Destroys `window` unless the system has already: an owned window goes
// with its owner, possibly before the object that made it.
inline void DestroyWindowIfAlive(HWND window) {
    if (::IsWindow(window)) ::DestroyWindow(window);
}
using ScopedWindow = ScopedHandle<HWND, &DestroyWindowIfAlive>;

// A GDI object deleted with DeleteObject, counted while it is owned.
template <typename Object>
using ScopedGdiObj = ScopedHandle<Object, &::DeleteObject, CountedGdiHandle>;
using ScopedBitmap = ScopedGdiObj<HBITMAP>;
using ScopedFont = ScopedGdiObj<HFONT>;
using ScopedRegion = ScopedGdiObj<HRGN>;
using ScopedBrush = ScopedGdiObj<HBRUSH>;

// A memory DC (CreateCompatibleDC) deleted with DeleteDC, counted as the
// GDI objects are. Whatever was selected into it must be selected back out
// first: a ScopedSelectObject declared after the DC's holder does that.
using ScopedMemoryDC = ScopedHandle<HDC, &::DeleteDC, CountedGdiHandle>;

// The device context of a window (or of the screen, for a null window),
// given back with ReleaseDC.
class ScopedWindowDC {
public:
    explicit ScopedWindowDC(HWND window) : m_window(window), m_dc(::GetDC(window)) {}
    ~ScopedWindowDC() {
        if (m_dc != nullptr) ::ReleaseDC(m_window, m_dc);
    }
    ScopedWindowDC(const ScopedWindowDC&) = delete;
    ScopedWindowDC& operator=(const ScopedWindowDC&) = delete;
    HDC Get() const { return m_dc; }

private:
    HWND m_window;
    HDC m_dc;
};

// Selects `object` into `dc` for the length of a scope and then selects back
// what was there before. Nothing is selected, nor restored, with a null DC
// or object, or when GDI refuses the object.
class ScopedSelectObject {
public:
    ScopedSelectObject(HDC dc, HGDIOBJ object)
        : m_dc(dc), m_previous(dc != nullptr && object != nullptr ? ::SelectObject(dc, object) : nullptr) {}
    ~ScopedSelectObject() {
        if (IsSelected()) ::SelectObject(m_dc, m_previous);
    }
    ScopedSelectObject(const ScopedSelectObject&) = delete;
    ScopedSelectObject& operator=(const ScopedSelectObject&) = delete;

    bool IsSelected() const { return m_previous != nullptr && m_previous != HGDI_ERROR; }

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

// BeginPaint on construction, EndPaint at the end of the scope.
class ScopedPaint {
public:
    explicit ScopedPaint(HWND window) : m_window(window), m_dc(::BeginPaint(window, &m_paint)) {}
    ~ScopedPaint() { ::EndPaint(m_window, &m_paint); }
    ScopedPaint(const ScopedPaint&) = delete;
    ScopedPaint& operator=(const ScopedPaint&) = delete;

    HDC GetDC() const { return m_dc; }
    // The part of the window to paint.
    const RECT& Dirty() const { return m_paint.rcPaint; }

private:
    PAINTSTRUCT m_paint = {};
    HWND m_window;
    HDC m_dc;
};

// A property of a window that its setter removes again: at Reset, which a
// window procedure calls before the window goes (WM_NCDESTROY at the
// latest), or when the holder goes. `name` must outlive the holder.
class ScopedWindowProperty {
public:
    ScopedWindowProperty() = default;
    ~ScopedWindowProperty() { Reset(); }
    ScopedWindowProperty(const ScopedWindowProperty&) = delete;
    ScopedWindowProperty& operator=(const ScopedWindowProperty&) = delete;

    // Removes any property held, then sets `name` of `window` to `data`.
    // False, and nothing held, when the system refuses.
    bool Set(HWND window, const wchar_t* name, void* data) {
        Reset();
        if (!::SetPropW(window, name, data)) return false;
        m_window = window;
        m_name = name;
        return true;
    }
    void Reset() {
        if (m_window == nullptr) return;
        ::RemovePropW(std::exchange(m_window, nullptr), m_name);
    }
    explicit operator bool() const { return m_window != nullptr; }

private:
    HWND m_window = nullptr;
    const wchar_t* m_name = nullptr;
};

// A system-wide hotkey (RegisterHotKey) of a window, unregistered again at
// Reset or when the holder goes. The system drops the hotkeys of a window
// that is destroyed first.
class ScopedHotKey {
public:
    ScopedHotKey() = default;
    ~ScopedHotKey() { Reset(); }
    ScopedHotKey(const ScopedHotKey&) = delete;
    ScopedHotKey& operator=(const ScopedHotKey&) = delete;

    // Unregisters any hotkey held, then registers this one. False, and
    // nothing held, when the system refuses (GetLastError says why:
    // ERROR_HOTKEY_ALREADY_REGISTERED when another program has it).
    bool Register(HWND window, int id, UINT modifiers, UINT key) {
        Reset();
        if (!::RegisterHotKey(window, id, modifiers, key)) return false;
        m_window = window;
        m_id = id;
        return true;
    }
    void Reset() {
        if (m_window == nullptr) return;
        if (::IsWindow(m_window)) ::UnregisterHotKey(m_window, m_id);
        m_window = nullptr;
    }
    explicit operator bool() const { return m_window != nullptr; }

private:
    HWND m_window = nullptr;
    int m_id = 0;
};

// One reference to a COM object of interface (or class) T.
template <class T>
class ScopedComPtr {
public:
    ScopedComPtr() = default;
    ScopedComPtr(std::nullptr_t) {}
    // Takes over `adopted`, a reference the caller holds: a new object's
    // first reference or one a call handed out. No AddRef.
    explicit ScopedComPtr(T* adopted) : m_pointer(adopted) {}
    // Takes a reference of its own to `pointer`, which the caller keeps.
    static ScopedComPtr Share(T* pointer) {
        if (pointer != nullptr) pointer->AddRef();
        return ScopedComPtr(pointer);
    }
    ~ScopedComPtr() { Reset(); }
    ScopedComPtr(const ScopedComPtr& other) : m_pointer(other.m_pointer) {
        if (m_pointer != nullptr) m_pointer->AddRef();
    }
    ScopedComPtr(ScopedComPtr&& other) noexcept : m_pointer(std::exchange(other.m_pointer, nullptr)) {}
    ScopedComPtr& operator=(ScopedComPtr other) noexcept {
        std::swap(m_pointer, other.m_pointer);
        return *this;
    }

    T* Get() const { return m_pointer; }
    T* operator->() const { return m_pointer; }
    explicit operator bool() const { return m_pointer != nullptr; }

    // For a call that hands out a new reference through an out parameter:
    // releases the reference held first.
    T** Put() {
        Reset();
        return &m_pointer;
    }
    void** PutVoid() { return reinterpret_cast<void**>(Put()); }

    // Releases the reference held and takes over `adopted` instead. The
    // holder is updated before Release runs, which may reach back into it.
    void Reset(T* adopted = nullptr) {
        if (T* old = std::exchange(m_pointer, adopted)) old->Release();
    }
    // Gives the reference up without releasing it.
    T* Detach() { return std::exchange(m_pointer, nullptr); }

private:
    T* m_pointer = nullptr;
};

// A reference to interface T of `object`, asked for with QueryInterface on
// construction: empty when the object is null or has no such interface.
template <class T>
class ScopedComQIPtr : public ScopedComPtr<T> {
public:
    ScopedComQIPtr() = default;
    explicit ScopedComQIPtr(IUnknown* object) {
        if (object != nullptr) object->QueryInterface(__uuidof(T), this->PutVoid());
    }
};

// A BSTR freed with SysFreeString.
class ScopedBstr {
public:
    ScopedBstr() = default;
    // A copy of `text`; empty when the system has no memory for it.
    explicit ScopedBstr(const wchar_t* text) : m_text(::SysAllocString(text)) {}
    ~ScopedBstr() { Reset(); }
    ScopedBstr(const ScopedBstr&) = delete;
    ScopedBstr& operator=(const ScopedBstr&) = delete;

    BSTR Get() const { return m_text; }
    explicit operator bool() const { return m_text != nullptr; }
    // For a call that hands out a new string through an out parameter.
    BSTR* Put() {
        Reset();
        return &m_text;
    }
    void Reset() { ::SysFreeString(std::exchange(m_text, nullptr)); }

private:
    BSTR m_text = nullptr;
};

// A VARIANT cleared with VariantClear, which frees the string or releases
// the object it holds.
class ScopedVariant {
public:
    ScopedVariant() { ::VariantInit(&m_value); }
    ~ScopedVariant() { ::VariantClear(&m_value); }
    ScopedVariant(const ScopedVariant&) = delete;
    ScopedVariant& operator=(const ScopedVariant&) = delete;

    const VARIANT& Get() const { return m_value; }
    // For a call that fills the variant: clears what it holds first.
    VARIANT* Put() {
        ::VariantClear(&m_value);
        return &m_value;
    }

private:
    VARIANT m_value;
};

// COM initialised on the calling thread (single-threaded apartment) for the
// length of a scope. Only a successful initialisation is undone.
class ScopedCom {
public:
    ScopedCom() : m_result(::CoInitialize(nullptr)) {}
    ~ScopedCom() {
        if (SUCCEEDED(m_result)) ::CoUninitialize();
    }
    ScopedCom(const ScopedCom&) = delete;
    ScopedCom& operator=(const ScopedCom&) = delete;
    HRESULT Result() const { return m_result; }

private:
    HRESULT m_result;
};

// OLE (and with it COM) initialised on the calling thread for the length of
// a scope. Only a successful initialisation is undone.
class ScopedOle {
public:
    ScopedOle() : m_result(::OleInitialize(nullptr)) {}
    ~ScopedOle() {
        if (SUCCEEDED(m_result)) ::OleUninitialize();
    }
    ScopedOle(const ScopedOle&) = delete;
    ScopedOle& operator=(const ScopedOle&) = delete;
    HRESULT Result() const { return m_result; }

private:
    HRESULT m_result;
};
