// Loading images into a window's cache: where the bytes come from, how names
// are found, what a failure leaves, and the records that masks and
// registered bitmaps make.
#include <doctest/doctest.h>

#include <windows.h>

#include <fstream>
#include <string>

#include "tests/images/fixtures.h"
#include "toolkit/win32/dib_canvas.h"
#include "toolkit/win32/paint_manager.h"
#include "toolkit/win32/image_drawing.h"
#include "toolkit/win32/scoped_win.h"

namespace {

// Draws a description over the whole canvas.
bool DrawOver(CDibCanvas& canvas, CPaintManagerUI& manager, const wchar_t* description) {
    // Both rectangles handed over are the whole canvas, so a picture the size of the canvas lands
    // pixel for pixel; the result is DrawImageString's own success flag.
    const RECT all = {0, 0, canvas.Width(), canvas.Height()};
    return CRenderEngine::DrawImageString(canvas.GetDC(), &manager.GetImages(), all, all, description);
}

// A folder of its own made the current directory for the length of a test.
class ScratchDirectory {
public:
    // The old current directory is saved first so the destructor can return to it; the process id
    // in the folder name keeps separate test processes apart.
    ScratchDirectory() {
        ::GetCurrentDirectoryW(MAX_PATH, m_old);
        wchar_t temp[MAX_PATH] = {};
        ::GetTempPathW(MAX_PATH, temp);
        m_path = std::wstring(temp) + L"mc_image_tests_" + std::to_wstring(::GetCurrentProcessId());
        ::CreateDirectoryW(m_path.c_str(), nullptr);
        ::SetCurrentDirectoryW(m_path.c_str());
    }
    // The current directory is moved back before removal, since Windows will not remove a folder
    // that is some process's current directory; only files recorded by Write are deleted, which
    // leaves the folder empty for RemoveDirectoryW.
    ~ScratchDirectory() {
        ::SetCurrentDirectoryW(m_old);
        for (const std::wstring& file : m_files) ::DeleteFileW((m_path + L"\\" + file).c_str());
        ::RemoveDirectoryW(m_path.c_str());
    }
    void Write(const wchar_t* name, const std::vector<uint8_t>& bytes) {
        // Recorded before the file is made, so a failing REQUIRE below still leaves the name for
        // the destructor to delete during unwinding.
        m_files.push_back(name);
        // A bare name is opened relative to the current directory, which the constructor made the
        // scratch folder; CREATE_ALWAYS replaces a file written earlier under the same name.
        HANDLE file = ::CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        REQUIRE(file != INVALID_HANDLE_VALUE);
        DWORD written = 0;
        ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        ::CloseHandle(file);
        // Checked only after CloseHandle so a failure does not leave the handle open; an empty
        // vector writes nothing and passes with 0 == 0, which is how the empty file below is made.
        REQUIRE(written == bytes.size());
    }

private:
    wchar_t m_old[MAX_PATH] = {};
    std::wstring m_path;
    std::vector<std::wstring> m_files;
};

// Every pixel is opaque 0xFF123456, the value the drawing check looks for; Detach hands the bitmap
// to the caller, who wraps it in a ScopedBitmap.
HBITMAP MakeBitmap(int width, int height) {
    void* bits = nullptr;
    HBITMAP bitmap = CreateTopDownDib(width, height, &bits).Detach();
    REQUIRE(bitmap != nullptr);
    auto* pixels = static_cast<uint32_t*>(bits);
    for (int i = 0; i < width * height; ++i) pixels[i] = 0xFF123456u;
    return bitmap;
}

}  // namespace

TEST_CASE("package names are found whatever their letter case and with backslashes for slashes") {
    struct Case {
        const wchar_t* name;
        int width;   // 0: not found
        int height;
    };
    // The last two names differ from an entry only by a cut extension or a trailing space:
    // matching ignores letter case and slash direction, nothing else.
    const Case cases[] = {
        {L"loginBg.png", 1235, 728},
        {L"LOGINBG.PNG", 1235, 728},
        {L"LoginBg.Png", 1235, 728},
        {L"art\\dot.png", 2, 2},
        {L"ART/DOT.PNG", 2, 2},
        {L"art\\dot.pn", 0, 0},
        {L"loginBg.png ", 0, 0},
    };
    for (const Case& c : cases) {
        CAPTURE(std::string(c.name, c.name + wcslen(c.name)));
        // A fresh manager per case, so a record cached by one name cannot answer another's lookup.
        CPaintManagerUI manager;
        const tagTImageInfo* image = manager.GetImageEx(c.name);
        if (c.width == 0) {
            CHECK(image == nullptr);
            continue;
        }
        REQUIRE(image != nullptr);
        CHECK(image->nX == c.width);
        CHECK(image->nY == c.height);
        // The key is the name as written: asking again finds the same record.
        CHECK(manager.GetImageEx(c.name) == image);
    }
}

TEST_CASE("names of 256 characters or more are never found in the package") {
    CPaintManagerUI manager;
    // 255 characters is the longest name still found; one more and the same bytes are missed.
    CHECK(manager.GetImageEx(Fixture::LongName(255).c_str()) != nullptr);
    CHECK(manager.GetImageEx(Fixture::LongName(256).c_str()) == nullptr);
}

TEST_CASE("a name that fails leaves no record and is looked for again; files come from the current directory") {
    ScratchDirectory folder;
    CPaintManagerUI manager;
    // Asked before the file exists; the later success shows this failure was not remembered.
    CHECK(manager.GetImageEx(L"late.png") == nullptr);
    // The third pixel has alpha 0, which is why the record reports an alpha channel.
    folder.Write(L"late.png", EncodePng(RgbaPicture{3, 1, {0xFF000000u, 0xFF000000u, 0x00000000u}}));
    const tagTImageInfo* image = manager.GetImageEx(L"late.png");
    REQUIRE(image != nullptr);
    CHECK(image->nX == 3);
    CHECK(image->alphaChannel);

    // Bytes that are not an image, and an empty file, load nothing.
    folder.Write(L"notpng.png", {'n', 'o', 't', ' ', 'p', 'n', 'g'});
    folder.Write(L"empty.png", {});
    CHECK(manager.GetImageEx(L"notpng.png") == nullptr);
    CHECK(manager.GetImageEx(L"empty.png") == nullptr);
    CHECK(manager.GetImageEx(L"") == nullptr);
}

TEST_CASE("with a resource type only names beginning with a digit load, as resource ids") {
    struct Case {
        const wchar_t* name;
        const wchar_t* type;
        bool found;
    };
    const Case cases[] = {
        {L"7", L"PNG", true},
        {L"7", L"png", true},      // resource type names compare without case
        {L"007", L"PNG", true},
        {L"x7", L"PNG", false},
        {L" 7", L"PNG", false},
        {L"8", L"PNG", false},
        {L"7", L"GIF", false},
        {L"65543", L"PNG", false}, // 7 + 65536: not truncated to 16 bits
        {L"minibtn.png", L"PNG", false},
    };
    for (const Case& c : cases) {
        CAPTURE(std::string(c.name, c.name + wcslen(c.name)));
        CAPTURE(std::string(c.type, c.type + wcslen(c.type)));
        CPaintManagerUI manager;
        const tagTImageInfo* image = manager.GetImageEx(c.name, c.type);
        CHECK((image != nullptr) == c.found);
        if (image == nullptr) continue;
        // Every case that loads gets the same 81 by 27 image, so "007" reaches the same id as "7".
        CHECK(image->nX == 81);
        CHECK(image->nY == 27);
        // The type is kept as asked, so "png" stays lower case in the record.
        CHECK(image->sResType == c.type);
    }
    // The same name without a type is a package name, and "7" is no entry.
    CPaintManagerUI manager;
    CHECK(manager.GetImageEx(L"7") == nullptr);
}

TEST_CASE("a mask turns opaque magenta transparent and leaves half-transparent magenta") {
    CPaintManagerUI manager;
    CDibCanvas canvas;
    REQUIRE(canvas.Create(2, 1));
    CHECK(DrawOver(canvas, manager, L"file='spot.png' mask='#FFFF00FF'"));
    CHECK(canvas.GetPixel(0, 0) == 0u);
    // Alpha 128 premultiplied: 0xFF * 128 / 255 rounds to 0x80, giving 0x80800080.
    CHECK(canvas.GetPixel(1, 0) == 0x80800080u);   // premultiplied 0x80FF00FF
    const tagTImageInfo* image = manager.GetImageEx(Fixture::kSpot);
    REQUIRE(image != nullptr);
    CHECK(image->dwMask == 0xFFFF00FFu);
}

TEST_CASE("two masks for one file in one window share the record loaded first") {
    struct Case {
        const wchar_t* first;
        const wchar_t* second;
        // With the mask, opaque magenta becomes 0; without it, premultiplied opaque magenta stays
        // 0xFFFF00FF.
        uint32_t magentaAfterBoth;   // pixel 0 as the second description draws it
    };
    const Case cases[] = {
        {L"file='spot.png' mask='0xffff00ff'", L"file='spot.png'", 0u},
        {L"file='spot.png'", L"file='spot.png' mask='0xffff00ff'", 0xFFFF00FFu},
    };
    for (const Case& c : cases) {
        CPaintManagerUI manager;
        CDibCanvas first;
        CDibCanvas second;
        REQUIRE(first.Create(2, 1));
        REQUIRE(second.Create(2, 1));
        // The order is the point: whichever description loads the file first fixes the record, and
        // its mask, for both canvases.
        DrawOver(first, manager, c.first);
        DrawOver(second, manager, c.second);
        CHECK(first.GetPixel(0, 0) == c.magentaAfterBoth);
        CHECK(second.GetPixel(0, 0) == c.magentaAfterBoth);
    }
}

TEST_CASE("the login background description: two spaces keep the mask, none or a tab drop it") {
    struct Case {
        const wchar_t* description;
        uint32_t mask;
    };
    // As "login.xml" writes it, and the two ways of breaking it off.
    const Case cases[] = {
        {L"file='loginBg.png'  mask='0xffff00ff'", 0xFFFF00FFu},
        {L"file='loginBg.png'mask='0xffff00ff'", 0u},
        {L"file='loginBg.png'\tmask='0xffff00ff'", 0u},
        {L"file='loginBg.png'\r\nmask='0xffff00ff'", 0u},
    };
    for (const Case& c : cases) {
        CAPTURE(c.mask);
        CPaintManagerUI manager;
        CDibCanvas canvas;
        // The canvas is the image's own size, so the whole picture is drawn without stretching.
        REQUIRE(canvas.Create(1235, 728));
        CHECK(DrawOver(canvas, manager, c.description));
        const tagTImageInfo* image = manager.GetImageEx(L"loginBg.png");
        REQUIRE(image != nullptr);
        CHECK(image->dwMask == c.mask);
        // Drawn either way, pixel for pixel at the image's own size.
        const PixelImage art = DecodeSkinImage("loginBg.png");
        std::string where;
        // Matching the unmasked decode whether or not the mask was kept shows the mask changes no
        // pixel of this image.
        CHECK_MESSAGE(MatchesStretchedPart(canvas, canvas.Bounds(), art, UIRect{0, 0, 1235, 728}, where), where);
    }
    // The same breaks on a picture where the mask shows.
    const Case spots[] = {
        {L"file='spot.png'  mask='0xffff00ff'", 0u},
        {L"file='spot.png'mask='0xffff00ff'", 0xFFFF00FFu},
        {L"file='spot.png'\tmask='0xffff00ff'", 0xFFFF00FFu},
    };
    for (const Case& c : spots) {
        CPaintManagerUI manager;
        CDibCanvas canvas;
        REQUIRE(canvas.Create(2, 1));
        DrawOver(canvas, manager, c.description);
        CHECK(canvas.GetPixel(0, 0) == c.mask);
    }
}

TEST_CASE("AddImage keeps the first record, frees the new bitmap, and is found before the package") {
    CPaintManagerUI manager;
    HBITMAP first = MakeBitmap(2, 2);
    HBITMAP second = MakeBitmap(3, 3);
    const tagTImageInfo* record = manager.AddImage(L"loginBg.png", ScopedBitmap(first), 2, 2, false);
    REQUIRE(record != nullptr);
    // The second call's size and alpha flag are ignored; the record made first comes back
    // unchanged.
    CHECK(manager.AddImage(L"loginBg.png", ScopedBitmap(second), 3, 3, true) == record);
    // GetObjectType returns 0 for a handle that no longer names an object, so the rejected bitmap
    // was deleted.
    CHECK(::GetObjectType(second) == 0);
    CHECK(record->hBitmap.Get() == first);
    CHECK(record->nX == 2);
    CHECK_FALSE(record->alphaChannel);

    // A description naming it draws the registered bitmap, not the package entry.
    CDibCanvas canvas;
    REQUIRE(canvas.Create(4, 4));
    // The 2 by 2 bitmap is stretched over the 4 by 4 canvas; since it is one colour, the far
    // corner shows it whatever the rounding.
    CHECK(DrawOver(canvas, manager, L"loginBg.png"));
    CHECK(canvas.GetPixel(3, 3) == 0xFF123456u);

    HBITMAP third = MakeBitmap(1, 1);
    CHECK(manager.AddImage(L"none", nullptr, 1, 1, false) == nullptr);
    // A zero height is refused like a null bitmap, and the bitmap is still freed and nothing is
    // cached under the name.
    CHECK(manager.AddImage(L"flat", ScopedBitmap(third), 1, 0, false) == nullptr);
    CHECK(::GetObjectType(third) == 0);
    CHECK(manager.GetImageEx(L"flat") == nullptr);
}
