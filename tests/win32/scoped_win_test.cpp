// The holders of scoped_win.h: each handle has one owner, which gives it back
// once (when the owner goes or is reset) and never after the handle has
// moved on or been given up; a selection is undone; the GDI holders keep the
// live count, and the toolkit's canvases, fonts, images and drawing give
// back every GDI object they take; COM holders keep a small COM object's
// reference count right; COM and OLE are initialised and released with
// their holders.
#include <doctest/doctest.h>

#include <windows.h>
#include <ole2.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "toolkit/win32/dib_canvas.h"
#include "toolkit/win32/font_list.h"
#include "toolkit/win32/image_cache.h"
#include "toolkit/win32/image_drawing.h"
#include "toolkit/win32/render_gdi.h"
#include "toolkit/win32/scoped_win.h"

namespace {

// GetObjectType returns 0 once a handle no longer names a GDI object, so a deleted bitmap, font,
// region, brush or DC reads as not alive.
bool IsLiveGdiObject(HGDIOBJ object) { return ::GetObjectType(object) != 0; }

// A 2 by 2 bitmap with one plane, 32 bits per pixel and no initial bits: the smallest GDI object
// the cases need, and one more GDI object each time it is called.
HBITMAP NewBitmap() { return ::CreateBitmap(2, 2, 1, 32, nullptr); }

// GetHandleInformation fails on a handle that has been closed, so success means the kernel handle
// is still open.
bool IsOpenHandle(HANDLE handle) {
    DWORD flags = 0;
    return ::GetHandleInformation(handle, &flags) != FALSE;
}

// GetIconInfo succeeds only for a live icon, and it hands back its own mask and colour bitmaps,
// which the caller must delete. Deleting them keeps the probe from leaving GDI objects behind. The
// colour bitmap is null for a monochrome icon, hence its check.
bool IsLiveIcon(HICON icon) {
    ICONINFO info = {};
    if (!::GetIconInfo(icon, &info)) return false;
    ::DeleteObject(info.hbmMask);
    if (info.hbmColor != nullptr) ::DeleteObject(info.hbmColor);
    return true;
}

// Zero style and no parent give a hidden top-level static window. Its creation and destruction
// pass through any CBT hook set on this thread.
HWND NewStaticWindow() {
    return ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
}

// A CBT hook is alive while window creations on this thread reach it.
int g_cbtCalls = 0;

// Counts every CBT notification and passes it down the chain. The counter is the only sign that
// this hook is still installed.
LRESULT CALLBACK CountCbt(int code, WPARAM wParam, LPARAM lParam) {
    ++g_cbtCalls;
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// The handle argument is ignored. A window is made and destroyed, and the hook counts as alive
// only if that moved the counter, which only CountCbt does.
bool IsLiveHook(HHOOK) {
    const int before = g_cbtCalls;
    ::DestroyWindow(NewStaticWindow());
    return g_cbtCalls != before;
}

// Names a holder type in the table of handle kinds.
template <class Holder>
struct HolderOf {
    using type = Holder;
};

// Runs `work` on a thread of its own and waits for it: COM and OLE state is
// per thread, and this one's stays as it was.
DWORD WINAPI RunWork(void* work) {
    (*static_cast<const std::function<void()>*>(work))();
    // `work` is the std::function from RunOnNewThread. It is still alive here because
    // RunOnNewThread waits for this thread before returning.
    return 0;
}

// Blocks until the thread has finished, so `work` and anything it captures by reference outlive
// the thread. The const_cast only fits the pointer to CreateThread's parameter type, and RunWork
// reads it as const. REQUIRE stops the test if no thread was made.
void RunOnNewThread(const std::function<void()>& work) {
    const ScopedKernelHandle thread(
        ::CreateThread(nullptr, 0, &RunWork, const_cast<std::function<void()>*>(&work), 0, nullptr));
    REQUIRE(thread);
    ::WaitForSingleObject(thread.Get(), INFINITE);
}

// Whether COM is initialised on the calling thread in a single-threaded
// apartment: asking for the multithreaded one is then refused. Undoes its
// own initialisation when the call was not refused.
HRESULT AskForMultithreadedApartment() {
    // CoInitializeEx returns RPC_E_CHANGED_MODE when the thread already has a single-threaded
    // apartment. It returns S_OK on an uninitialised thread and S_FALSE on a thread already in the
    // multithreaded one.
    const HRESULT hr = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // Each successful call, S_OK or S_FALSE, adds one to the thread's COM count and needs one
    // CoUninitialize. A refused call adds nothing.
    if (SUCCEEDED(hr)) ::CoUninitialize();
    return hr;
}

// A COM object with one interface besides IUnknown, whose reference count
// the tests read. It starts with one reference, the test's own.
class CountedObject : public IPersist {
public:
    // IPersist derives from IUnknown, so both IIDs resolve to the same pointer. Any other IID
    // clears *out and returns E_NOINTERFACE without touching the count. Success adds one
    // reference, which is what a QI holder's count is checked against.
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IID_IPersist) return E_NOINTERFACE;
        *out = static_cast<IPersist*>(this);
        AddRef();
        return S_OK;
    }
    // Plain increments of a LONG. The cases touch each object from one thread only.
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++m_refs); }
    // Returns the new count and deletes the object when it reaches zero. The test loop's final
    // Release is the one that frees it.
    STDMETHODIMP_(ULONG) Release() override {
        const LONG refs = --m_refs;
        if (refs == 0) delete this;
        return static_cast<ULONG>(refs);
    }
    STDMETHODIMP GetClassID(CLSID*) override { return E_NOTIMPL; }

    // Reads the count without changing it; every case compares against this.
    LONG Refs() const { return m_refs; }

private:
    // A private destructor means only Release can destroy the object, so it must be made with new.
    virtual ~CountedObject() = default;
    // The one reference that new gives belongs to the test loop, which releases it after each
    // case.
    LONG m_refs = 1;
};

}  // namespace

// Each case gets two fresh bitmaps, a and b, owned by no holder. aAliveAfter says whether a must
// survive the case, and the live count must end where it started.
TEST_CASE("a GDI holder deletes its object once: when it goes or is reset, not after a move or a detach") {
    struct Case {
        const char* name;
        // Uses holders on the two fresh bitmaps; what is alive afterwards is checked.
        std::function<void(HBITMAP a, HBITMAP b)> use;
        // Only the Detach case leaves `a` to the test, since there no holder deletes it.
        bool aAliveAfter;
    };
    const Case cases[] = {
        {"held to the end of the scope",
         [](HBITMAP a, HBITMAP) {
             const ScopedBitmap holder(a);
             CHECK(holder.Get() == a);
             CHECK(IsLiveGdiObject(a));
         },
         false},
        {"reset to another bitmap",
         [](HBITMAP a, HBITMAP b) {
             ScopedBitmap holder(a);
             // Resetting to b deletes a at once. The holder then owns b and deletes it at the end
             // of the lambda, so both are gone although only a is checked against aAliveAfter.
             holder.Reset(b);
             CHECK_FALSE(IsLiveGdiObject(a));
             CHECK(IsLiveGdiObject(b));
         },
         false},
        {"reset to the bitmap it holds",
         [](HBITMAP a, HBITMAP) {
             ScopedBitmap holder(a);
             // Resetting to the handle already held must not delete it first. The holder keeps it
             // and deletes it once, when it goes.
             holder.Reset(a);
             CHECK(IsLiveGdiObject(a));
             CHECK(holder.Get() == a);
         },
         false},
        {"moved into a new holder",
         [](HBITMAP a, HBITMAP) {
             ScopedBitmap first(a);
             // The move empties `first`, so only `second` deletes `a` when the lambda ends.
             const ScopedBitmap second(std::move(first));
             CHECK(first.Get() == nullptr);
             CHECK(second.Get() == a);
             CHECK(IsLiveGdiObject(a));
         },
         false},
        {"moved out of a scope that ends",
         [](HBITMAP a, HBITMAP) {
             ScopedBitmap outer;
             {
                 ScopedBitmap inner(a);
                 // The handle leaves `inner` before its destructor runs, so the end of the inner
                 // scope deletes nothing.
                 outer = std::move(inner);
             }
             CHECK(IsLiveGdiObject(a));
             CHECK(outer.Get() == a);
         },
         false},
        {"moved onto a holder that holds another",
         [](HBITMAP a, HBITMAP b) {
             ScopedBitmap source(a);
             ScopedBitmap target(b);
             // Move-assigning onto a full holder deletes the bitmap it held, b, and then takes a
             // from `source`.
             target = std::move(source);
             CHECK_FALSE(IsLiveGdiObject(b));
             CHECK(IsLiveGdiObject(a));
         },
         false},
        {"given up with Detach",
         [](HBITMAP a, HBITMAP) {
             ScopedBitmap holder(a);
             // Detach returns the handle and empties the holder without deleting. The loop then
             // deletes a itself.
             CHECK(holder.Detach() == a);
             CHECK(holder.Get() == nullptr);
         },
         true},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        HBITMAP a = NewBitmap();
        HBITMAP b = NewBitmap();
        REQUIRE(a != nullptr);
        REQUIRE(b != nullptr);
        // Measured after a and b exist but before any holder takes them. Adopting, deleting,
        // moving and detaching by the holders must balance out to this value.
        const long liveBefore = LiveGdiObjectCount();
        c.use(a, b);
        CHECK(IsLiveGdiObject(a) == c.aAliveAfter);
        // Whatever the holders gave up is no longer counted.
        CHECK(LiveGdiObjectCount() == liveBefore);
        // Deletes whatever survived so the next case starts clean. The liveness checks keep a
        // bitmap a holder already deleted from being deleted again.
        if (IsLiveGdiObject(a)) ::DeleteObject(a);
        if (IsLiveGdiObject(b)) ::DeleteObject(b);
    }
}

TEST_CASE("each handle holder gives back its kind of handle at the end of its scope") {
    struct Case {
        const char* name;
        // Makes a handle and holds it for a scope; reports whether the handle
        // was alive while held and afterwards.
        std::function<void(bool& whileHeld, bool& afterwards)> run;
    };
    // Builds one Case from a maker, a liveness probe and a HolderOf tag. The tag is an empty value
    // whose only job is to carry the holder type into this generic lambda.
    const auto kind = [](const char* name, auto make, auto alive, auto holderOf) {
        using Holder = typename decltype(holderOf)::type;
        // Captures by value, since each Case outlives this call to `kind`.
        return Case{name, [=](bool& whileHeld, bool& afterwards) {
                        const auto handle = make();
                        REQUIRE(handle != nullptr);
                        {
                            // The holder lives in its own block, so its destructor has run before
                            // `afterwards` is probed.
                            const Holder holder(handle);
                            whileHeld = holder.Get() == handle && alive(handle);
                        }
                        afterwards = alive(handle);
                    }};
    };
    // The icon case copies the system icon with CopyIcon, because the shared icon from LoadIconW
    // is not the caller's to destroy, while the copy is.
    const Case cases[] = {
        kind("bitmap", [] { return NewBitmap(); }, IsLiveGdiObject, HolderOf<ScopedBitmap>()),
        kind("font", [] { return static_cast<HFONT>(::CreateFontW(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                                                                  0, 0, 0, 0, L"Tahoma")); },
             IsLiveGdiObject, HolderOf<ScopedFont>()),
        kind("region", [] { return ::CreateRectRgn(0, 0, 4, 4); }, IsLiveGdiObject, HolderOf<ScopedRegion>()),
        kind("brush", [] { return ::CreateSolidBrush(RGB(1, 2, 3)); }, IsLiveGdiObject, HolderOf<ScopedBrush>()),
        kind("memory DC", [] { return ::CreateCompatibleDC(nullptr); }, IsLiveGdiObject, HolderOf<ScopedMemoryDC>()),
        kind("event", [] { return ::CreateEventW(nullptr, TRUE, FALSE, nullptr); }, IsOpenHandle,
             HolderOf<ScopedKernelHandle>()),
        kind("icon", [] { return ::CopyIcon(::LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION))); },
             IsLiveIcon, HolderOf<ScopedIcon>()),
        kind("menu", [] { return ::CreatePopupMenu(); }, [](HMENU menu) { return ::IsMenu(menu) != FALSE; },
             HolderOf<ScopedMenu>()),
        kind("window", [] { return NewStaticWindow(); }, [](HWND window) { return ::IsWindow(window) != FALSE; },
             HolderOf<ScopedWindow>()),
        kind("hook", [] { return ::SetWindowsHookExW(WH_CBT, &CountCbt, nullptr, ::GetCurrentThreadId()); },
             IsLiveHook, HolderOf<ScopedHook>()),
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        bool whileHeld = false;
        // Both flags start at the failing value, so a case that never sets them fails the checks
        // below.
        bool afterwards = true;
        c.run(whileHeld, afterwards);
        CHECK(whileHeld);
        CHECK_FALSE(afterwards);
    }
}

TEST_CASE("a failed CreateFileW leaves a kernel handle holder empty") {
    // CreateFileW reports failure with INVALID_HANDLE_VALUE, not null. NullIfInvalid maps that
    // value to null, so the holder stays empty instead of holding it.
    const ScopedKernelHandle file(NullIfInvalid(::CreateFileW(L"Z:\\no\\such\\folder\\file.bin", GENERIC_READ, 0,
                                                              nullptr, OPEN_EXISTING, 0, nullptr)));
    CHECK(file.Get() == nullptr);
    CHECK(NullIfInvalid(INVALID_HANDLE_VALUE) == nullptr);
    // A valid handle passes through NullIfInvalid unchanged and stays open in its holder.
    const ScopedKernelHandle event(NullIfInvalid(::CreateEventW(nullptr, TRUE, FALSE, nullptr)));
    CHECK(IsOpenHandle(event.Get()));
}

TEST_CASE("a window property lasts until its holder is reset or goes") {
    const ScopedWindow window(NewStaticWindow());
    REQUIRE(window);
    const wchar_t kName[] = L"MicroClient.TestProperty";
    int data = 0;
    {
        ScopedWindowProperty property;
        // Set adds the property to the window under kName, pointing at `data`.
        REQUIRE(property.Set(window.Get(), kName, &data));
        CHECK(::GetPropW(window.Get(), kName) == &data);
        // Reset removes the property from the window and empties the holder, which then tests
        // false.
        property.Reset();
        CHECK(::GetPropW(window.Get(), kName) == nullptr);
        CHECK_FALSE(static_cast<bool>(property));
        // Set again and left to the destructor, which must remove it when the block ends.
        REQUIRE(property.Set(window.Get(), kName, &data));
    }
    CHECK(::GetPropW(window.Get(), kName) == nullptr);

    ScopedWindowProperty refused;
    // Set fails when there is no window, and the holder stays empty.
    CHECK_FALSE(refused.Set(nullptr, kName, &data));
    CHECK_FALSE(static_cast<bool>(refused));
}

TEST_CASE("a selection holder selects for its scope and then restores what was selected") {
    const ScopedMemoryDC dc(::CreateCompatibleDC(nullptr));
    REQUIRE(dc);
    // The memory DC's own bitmap and font, which the last selection holder must put back.
    const HGDIOBJ initialBitmap = ::GetCurrentObject(dc.Get(), OBJ_BITMAP);
    const HGDIOBJ initialFont = ::GetCurrentObject(dc.Get(), OBJ_FONT);
    const ScopedBitmap first(NewBitmap());
    const ScopedBitmap second(NewBitmap());
    const ScopedFont font(::CreateFontW(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma"));
    REQUIRE(first);
    REQUIRE(second);
    REQUIRE(font);
    {
        // Each holder remembers what its selection replaced. Holders of different object kinds
        // restore independently.
        const ScopedSelectObject outer(dc.Get(), first.Get());
        CHECK(outer.IsSelected());
        CHECK(::GetCurrentObject(dc.Get(), OBJ_BITMAP) == first.Get());
        {
            const ScopedSelectObject inner(dc.Get(), second.Get());
            // At the end of the block, `text` is destroyed first and puts back the initial font.
            // Then `inner` puts back `first`, the bitmap it replaced.
            const ScopedSelectObject text(dc.Get(), font.Get());
            CHECK(::GetCurrentObject(dc.Get(), OBJ_BITMAP) == second.Get());
            CHECK(::GetCurrentObject(dc.Get(), OBJ_FONT) == font.Get());
        }
        CHECK(::GetCurrentObject(dc.Get(), OBJ_BITMAP) == first.Get());
        CHECK(::GetCurrentObject(dc.Get(), OBJ_FONT) == initialFont);
    }
    CHECK(::GetCurrentObject(dc.Get(), OBJ_BITMAP) == initialBitmap);

    // What cannot be selected is not, and nothing is put back for it.
    HBITMAP deleted = NewBitmap();
    ::DeleteObject(deleted);
    struct Case {
        const char* name;
        HDC dc;
        HGDIOBJ object;
    };
    // A null DC, a null object and a deleted handle are three ways a selection fails.
    const Case refused[] = {
        {"no DC", nullptr, first.Get()},
        {"no object", dc.Get(), nullptr},
        {"a deleted object", dc.Get(), deleted},
    };
    // Keeps `first` selected, so a failed selection that still "restored" something would show up
    // as a different current bitmap.
    const ScopedSelectObject held(dc.Get(), first.Get());
    for (const Case& c : refused) {
        CAPTURE(c.name);
        {
            const ScopedSelectObject selection(c.dc, c.object);
            CHECK_FALSE(selection.IsSelected());
        }
        CHECK(::GetCurrentObject(dc.Get(), OBJ_BITMAP) == first.Get());
    }
}

TEST_CASE("the live count follows the GDI objects the holders own, on every thread") {
    // Taken as a base, because objects made before this test may already be counted.
    const long base = LiveGdiObjectCount();
    {
        ScopedBitmap bitmap(NewBitmap());
        CHECK(LiveGdiObjectCount() == base + 1);
        // A memory DC counts as one object, like the bitmap.
        const ScopedMemoryDC dc(::CreateCompatibleDC(nullptr));
        CHECK(LiveGdiObjectCount() == base + 2);
        // Empty holders, moves and holders of other kinds of handles count nothing.
        const ScopedFont none;
        const ScopedRegion null(nullptr);
        // The move hands the bitmap from one holder to another without counting it twice.
        const ScopedBitmap moved(std::move(bitmap));
        const ScopedKernelHandle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
        const ScopedMenu menu(::CreatePopupMenu());
        CHECK(LiveGdiObjectCount() == base + 2);
    }
    CHECK(LiveGdiObjectCount() == base);

    ScopedBitmap given(NewBitmap());
    CHECK(LiveGdiObjectCount() == base + 1);
    // Detach stops counting the bitmap although it still exists. It is then deleted raw, outside
    // any holder.
    HBITMAP raw = given.Detach();
    CHECK(LiveGdiObjectCount() == base);
    ::DeleteObject(raw);

    // As the image prefetch does: bitmaps made on a worker, one handed to
    // this thread and one dropped there.
    ScopedBitmap handedOver;
    // The count is shared across threads. The worker's `dropped` bitmap is deleted and uncounted
    // there, and the moved one stays counted until it is reset here.
    RunOnNewThread([&] {
        const ScopedBitmap dropped(NewBitmap());
        ScopedBitmap made(NewBitmap());
        handedOver = std::move(made);
    });
    CHECK(handedOver.Get() != nullptr);
    CHECK(LiveGdiObjectCount() == base + 1);
    handedOver.Reset();
    CHECK(LiveGdiObjectCount() == base);
}

TEST_CASE("the toolkit's canvases, fonts, images and icon conversion hold their GDI objects in counted holders") {
    struct Case {
        const char* name;
        // Makes the object; it lives as long as what is returned.
        std::function<std::shared_ptr<void>()> make;
        // The difference in the live count while the object exists, relative to just before it was
        // made.
        long held;   // GDI objects and memory DCs it owns while it lives
    };
    const Case cases[] = {
        {"a canvas, made twice", [] {
             auto canvas = std::make_shared<CDibCanvas>();
             REQUIRE(canvas->Create(8, 8));
             // Creating again gives back the first DIB section and DC, leaving two counted, not
             // four.
             REQUIRE(canvas->Create(4, 3));
             return std::shared_ptr<void>(canvas);
         }, 2},   // the DIB section and its memory DC
        {"a font list with two fonts in use", [] {
             auto fonts = std::make_shared<CFontList>();
             UIFontRequest request;
             request.face = L"Tahoma";
             // Index 0 for the one added font. Indices -1 and 0 each yield a font handle, and the
             // case expects two counted objects.
             REQUIRE(fonts->Add(request) == 0);
             REQUIRE(fonts->Get(-1).hFont.Get() != nullptr);
             REQUIRE(fonts->Get(0).hFont.Get() != nullptr);
             return std::shared_ptr<void>(fonts);
         }, 2},
        {"an image cache with one image filed and two refused", [] {
             auto cache = std::make_shared<CImageCache>();
             REQUIRE(cache->Add(L"a.png", ScopedBitmap(NewBitmap()), 2, 2, false) != nullptr);
             // A second Add under the same name still returns an entry, but the count of one shows
             // its bitmap is not kept alongside the first.
             REQUIRE(cache->Add(L"a.png", ScopedBitmap(NewBitmap()), 2, 2, false) != nullptr);
             // A zero width is refused with null, and the bitmap passed in is not kept either.
             REQUIRE(cache->Add(L"b.png", ScopedBitmap(NewBitmap()), 0, 2, false) == nullptr);
             return std::shared_ptr<void>(cache);
         }, 1},
        {"an icon converted to an image record", [] {
             // The icon comes from LoadIconW and is not counted. The count of one is the bitmap
             // the record owns.
             std::shared_ptr<tagTImageInfo> record = CRenderEngine::LoadImageFromHICON(
                 ::LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION)));
             REQUIRE(record.get() != nullptr);
             return std::shared_ptr<void>(record);
         }, 1},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        const long before = LiveGdiObjectCount();
        {
            // A shared_ptr<void> keeps the deleter of the type it was made from, so the real
            // destructor runs when the block ends.
            const std::shared_ptr<void> object = c.make();
            CHECK(LiveGdiObjectCount() - before == c.held);
        }
        CHECK(LiveGdiObjectCount() == before);
    }
}

TEST_CASE("drawing text and images gives back the scratch canvas and memory DC it makes") {
    CDibCanvas canvas;
    REQUIRE(canvas.Create(64, 24));
    CFontList fonts;
    REQUIRE(fonts.Get(-1).hFont.Get() != nullptr);
    CImageCache images;
    void* bits = nullptr;
    // `bits` points at the DIB's 2 by 2 pixels of 32 bits each, written directly below.
    ScopedBitmap bitmap = CreateTopDownDib(2, 2, &bits);
    REQUIRE(bitmap);
    // All four pixels get the same value, which the drawn image is later compared with.
    for (int i = 0; i < 4; ++i) static_cast<uint32_t*>(bits)[i] = 0xFF00FF00u;
    const tagTImageInfo* image = images.Add(L"green.png", std::move(bitmap), 2, 2, false);
    REQUIRE(image != nullptr);

    // Taken after the canvas, fonts and cached image exist, so only what the two drawing calls
    // make and keep would change it.
    const long before = LiveGdiObjectCount();
    CGdiRenderContext render(canvas, fonts, &images);
    render.DrawText(UIRect{0, 0, 64, 24}, L"Vantrel", 0xFFFFFFFFu, -1, 0);
    // Copies the whole 2 by 2 source to the rectangle from (60, 20) to (62, 22) at opacity 255.
    // Pixel (61, 21) lies inside it.
    CRenderEngine::DrawImageBlits(canvas.GetDC(), *image, {ImageBlit{UIRect{0, 0, 2, 2}, UIRect{60, 20, 62, 22}}},
                                  255);
    CHECK(LiveGdiObjectCount() == before);
    // Both drew: the text is somewhere on the left, the image at its place.
    bool textDrawn = false;
    // Scans only columns below 56, so the image drawn from column 60 cannot pass for text. Any
    // nonzero pixel there counts as drawn text.
    for (int y = 0; y < 24 && !textDrawn; ++y) {
        for (int x = 0; x < 56 && !textDrawn; ++x) textDrawn = canvas.GetPixel(x, y) != 0;
    }
    CHECK(textDrawn);
    CHECK(canvas.GetPixel(61, 21) == 0xFF00FF00u);
}

TEST_CASE("COM holders keep the reference count of the object they hold") {
    struct Case {
        const char* name;
        // Uses holders on the object, which has the test's one reference to
        // start with and must have it alone again afterwards.
        std::function<void(CountedObject* object)> use;
    };
    const Case cases[] = {
        {"Share takes a reference of its own and gives it back",
         [](CountedObject* object) {
             // Share adds a reference, 1 to 2, and the holder gives it back when the lambda ends,
             // returning to 1.
             const auto held = ScopedComPtr<IPersist>::Share(object);
             CHECK(object->Refs() == 2);
         }},
        {"the constructor takes over a reference without adding one",
         [](CountedObject* object) {
             // The constructor adopts without AddRef, so the test adds the reference that the
             // holder will release.
             object->AddRef();
             const ScopedComPtr<IPersist> held(object);
             CHECK(object->Refs() == 2);
         }},
        {"a copy takes a reference, a move does not",
         [](CountedObject* object) {
             auto held = ScopedComPtr<IPersist>::Share(object);
             const ScopedComPtr<IPersist> copy = held;
             CHECK(object->Refs() == 3);
             // The move leaves `held` empty and the count at 3. `copy` and `moved` release one
             // each when the lambda ends, leaving 1.
             const ScopedComPtr<IPersist> moved = std::move(held);
             CHECK(object->Refs() == 3);
             CHECK(held.Get() == nullptr);
             CHECK(moved.Get() == object);
         }},
        {"assigning over a held reference releases it",
         [](CountedObject* object) {
             auto held = ScopedComPtr<IPersist>::Share(object);
             auto other = ScopedComPtr<IPersist>::Share(object);
             CHECK(object->Refs() == 3);
             // Assigning nullptr releases the held reference, 3 to 2. Copy-assigning `other` adds
             // one, 2 to 3.
             held = nullptr;
             CHECK(object->Refs() == 2);
             held = other;
             CHECK(object->Refs() == 3);
         }},
        {"Put releases what is held before a call fills it",
         [](CountedObject* object) {
             auto held = ScopedComPtr<IPersist>::Share(object);
             // PutVoid releases the held reference and nulls the slot before returning it, 2 to 1.
             // QueryInterface then fills the slot and adds a reference, 1 to 2.
             void** slot = held.PutVoid();
             CHECK(object->Refs() == 1);
             CHECK(*slot == nullptr);
             REQUIRE(object->QueryInterface(IID_IPersist, slot) == S_OK);
             CHECK(held.Get() == object);
             CHECK(object->Refs() == 2);
         }},
        {"Reset releases, Detach gives the reference up without releasing it",
         [](CountedObject* object) {
             auto reset = ScopedComPtr<IPersist>::Share(object);
             reset.Reset();
             CHECK(object->Refs() == 1);
             IPersist* detached = nullptr;
             {
                 auto held = ScopedComPtr<IPersist>::Share(object);
                 // Detach hands over the reference without releasing it, so the end of this block
                 // leaves the count at 2 until the explicit Release.
                 detached = held.Detach();
             }
             CHECK(detached == object);
             CHECK(object->Refs() == 2);
             detached->Release();
         }},
        {"a QI holder takes a reference to an interface the object has",
         [](CountedObject* object) {
             // The QI holder calls QueryInterface, 1 to 2. Copying into a plain ScopedComPtr adds
             // one more, 3.
             const ScopedComQIPtr<IPersist> persist(object);
             CHECK(persist.Get() == static_cast<IPersist*>(object));
             CHECK(object->Refs() == 2);
             const ScopedComPtr<IPersist> copy = persist;
             CHECK(object->Refs() == 3);
         }},
        {"a QI holder stays empty for an interface the object has not, or no object",
         [](CountedObject* object) {
             // QueryInterface refuses IDispatch without adding a reference, so the holder stays
             // empty and the count stays at 1. A null source gives an empty holder with no call at
             // all.
             const ScopedComQIPtr<IDispatch> dispatch(object);
             CHECK(dispatch.Get() == nullptr);
             CHECK(object->Refs() == 1);
             const ScopedComQIPtr<IPersist> none(nullptr);
             CHECK(none.Get() == nullptr);
         }},
        {"a variant holding the object releases it when it is cleared or goes",
         [](CountedObject* object) {
             ScopedVariant value;
             // Put hands out the variant to be filled. Detach moves Share's new reference into it,
             // 1 to 2.
             VARIANT* out = value.Put();
             V_VT(out) = VT_UNKNOWN;
             V_UNKNOWN(out) = ScopedComPtr<IPersist>::Share(object).Detach();
             CHECK(object->Refs() == 2);
             // Calling Put again clears the variant first, releasing the object, 2 to 1. The
             // refilled variant is cleared by the destructor when the lambda ends.
             value.Put();
             CHECK(object->Refs() == 1);
             out = value.Put();
             V_VT(out) = VT_UNKNOWN;
             V_UNKNOWN(out) = ScopedComPtr<IPersist>::Share(object).Detach();
             CHECK(object->Refs() == 2);
         }},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        // The new object starts with the loop's one reference. After the case it must still be 1,
        // and the Release below frees it.
        auto* object = new CountedObject;
        c.use(object);
        CHECK(object->Refs() == 1);
        object->Release();
    }
}

TEST_CASE("COM and OLE are initialised while their holders live and released when they go") {
    struct Seen {
        HRESULT result = E_FAIL;           // the holder's own initialisation
        HRESULT whileHeld = S_OK;          // asking for the multithreaded apartment meanwhile
        HRESULT innerGone = S_OK;          // the same after an inner holder went, the outer still alive
        HRESULT afterwards = E_FAIL;       // the same once every holder went
    };
    struct Case {
        const char* name;
        std::function<void(Seen&)> hold;
        // Only the nested case sets and checks innerGone.
        bool nested;
    };
    const Case cases[] = {
        {"COM", [](Seen& seen) {
             // The refused multithreaded request while this holder lives shows it put the thread
             // in a single-threaded apartment.
             const ScopedCom com;
             seen.result = com.Result();
             seen.whileHeld = AskForMultithreadedApartment();
         }, false},
        {"OLE", [](Seen& seen) {
             const ScopedOle ole;
             seen.result = ole.Result();
             seen.whileHeld = AskForMultithreadedApartment();
         }, false},
        {"OLE within COM, as start-up holds them", [](Seen& seen) {
             const ScopedCom com;
             {
                 const ScopedOle ole;
                 // Reports COM's failure if COM itself was refused, otherwise OLE's result.
                 seen.result = SUCCEEDED(com.Result()) ? ole.Result() : com.Result();
                 seen.whileHeld = AskForMultithreadedApartment();
             }
             // OLE has gone, but the outer COM holder still keeps the thread in its
             // single-threaded apartment.
             seen.innerGone = AskForMultithreadedApartment();
         }, true},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        Seen seen;
        // A fresh thread per case, so each starts with no COM or OLE state and leaves none behind.
        RunOnNewThread([&] {
            c.hold(seen);
            // S_OK, rather than S_FALSE or a refusal, means every holder's initialisation was
            // undone.
            seen.afterwards = AskForMultithreadedApartment();
        });
        CHECK(SUCCEEDED(seen.result));
        CHECK(seen.whileHeld == RPC_E_CHANGED_MODE);
        if (c.nested) CHECK(seen.innerGone == RPC_E_CHANGED_MODE);
        CHECK(seen.afterwards == S_OK);
    }
}

TEST_CASE("a COM holder whose initialisation is refused does not uninitialise COM") {
    HRESULT first = E_FAIL;
    HRESULT refused = S_OK;
    HRESULT afterwards = E_FAIL;
    RunOnNewThread([&] {
        // Puts the thread in the multithreaded apartment first, so the holder's request for the
        // other kind is refused.
        first = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        {
            const ScopedCom com;   // asks for the other apartment kind
            refused = com.Result();
        }
        // Still initialised: a further call only counts once more.
        afterwards = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        // S_FALSE shows the thread was still initialised, so the refused holder did not call
        // CoUninitialize. Had it done so, the count would have reached zero and this call would
        // return S_OK.
        if (SUCCEEDED(afterwards)) ::CoUninitialize();
        // Each successful initialisation is undone once, in reverse order, before the thread ends.
        if (SUCCEEDED(first)) ::CoUninitialize();
    });
    REQUIRE(first == S_OK);
    CHECK(refused == RPC_E_CHANGED_MODE);
    CHECK(afterwards == S_FALSE);
}
