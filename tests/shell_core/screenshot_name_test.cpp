/*
 * Checks ScreenshotName, which turns the client's name into a folder name and names the screenshot
 * files inside it. FolderName replaces characters Windows refuses and trims trailing dots and
 * spaces. It also guards reserved device names and cuts long names to kMaxFolderLength. FileName
 * joins a folder name, a moment and a counter. Every folder name produced is also run through
 * IsOneFolderName, a separate check of what one folder level may hold.
 */
#include <doctest/doctest.h>

#include <string>

#include "windows/core/screenshot_name.h"

namespace {

// What makes a name one usable folder inside another: not empty, no
// separator, drive or stream colon, nor any other character Windows refuses,
// not "." or "..", no trailing dot or space.
bool IsOneFolderName(const std::wstring& name) {
    // Characters below 0x20 and the nine characters in the set are refused, and the last character
    // may not be a dot or a space.
    if (name.empty() || name.size() > ScreenshotName::kMaxFolderLength + 1) return false;
    for (wchar_t c : name)
        if (c < 0x20 || std::wstring(L"<>:\"/\\|?*").find(c) != std::wstring::npos) return false;
    return name.back() != L'.' && name.back() != L' ';
}

}  // namespace

TEST_CASE("a client name becomes one usable folder name inside the Pictures folder") {
    struct Case {
        const wchar_t* clientName;
        const wchar_t* folder;
    };
    // Each refused character, control characters included, becomes one underscore, so ..\x ends up
    // as the single name .._x. Trailing dots and spaces are trimmed repeatedly, but a leading
    // space stays. A name left empty, or made only of dots and spaces, becomes Screenshots.
    // Reserved device names get a leading underscore in any case, even with an extension: CON,
    // PRN, AUX, NUL, CONIN$, CONOUT$, and COM or LPT with one digit, 0 and superscript 1 included.
    // Longer names such as COM10 or CONSOLE are left alone.
    const Case cases[] = {
        {L"Vantrel", L"Vantrel"},
        {L"微端 游戏", L"微端 游戏"},
        {L"..\\x", L".._x"},
        {L"../../etc", L".._.._etc"},
        {L"a:b", L"a_b"},
        {L"C:", L"C_"},
        {L"\\\\server\\share", L"__server_share"},
        {L"name:stream", L"name_stream"},
        {L"a<b>c\"d|e?f*g", L"a_b_c_d_e_f_g"},
        {L"tab\there\nnew", L"tab_here_new"},
        {L"", L"Screenshots"},
        {L".", L"Screenshots"},
        {L"..", L"Screenshots"},
        {L" . . ", L"Screenshots"},
        {L"name.", L"name"},
        {L"name ", L"name"},
        {L"name. . ", L"name"},
        {L" name", L" name"},
        {L"CON", L"_CON"},
        {L"con", L"_con"},
        {L"NUL.png", L"_NUL.png"},
        {L"aux .txt", L"_aux .txt"},
        {L"PRN", L"_PRN"},
        {L"COM1", L"_COM1"},
        {L"lpt9", L"_lpt9"},
        {L"COM0", L"_COM0"},
        {L"COM\u00B9", L"_COM\u00B9"},
        {L"CONIN$", L"_CONIN$"},
        {L"conout$", L"_conout$"},
        {L"CON.", L"_CON"},
        {L"COM10", L"COM10"},
        {L"CONSOLE", L"CONSOLE"},
        {L"LPT", L"LPT"},
        {L"NULL", L"NULL"},
        {L"xCON", L"xCON"},
    };
    for (const Case& c : cases) {
        CAPTURE(std::wstring(c.clientName));
        const std::wstring folder = ScreenshotName::FolderName(c.clientName);
        CHECK(folder == c.folder);
        CHECK(IsOneFolderName(folder));
    }
}

TEST_CASE("a long client name is cut to the folder length, never inside a surrogate pair") {
    // U+1F600 as UTF-16, as the shell holds it on Windows.
    const std::wstring smile = {static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)};
    struct Case {
        const char* what;
        std::wstring clientName;
        std::wstring folder;
    };
    const size_t max = ScreenshotName::kMaxFolderLength;
    // A name is cut to max code units. If the cut would keep only the high half of a surrogate
    // pair, it moves back one unit, so max - 1 units plus a pair gives max - 1. Trimming runs
    // after the cut, so max - 2 e's followed by ". tail" ends at max - 2.
    const Case cases[] = {
        {"exactly the limit", std::wstring(max, L'a'), std::wstring(max, L'a')},
        {"one past it", std::wstring(max + 1, L'a'), std::wstring(max, L'a')},
        {"127 characters", std::wstring(127, L'b'), std::wstring(max, L'b')},
        {"a pair across the limit is left out", std::wstring(max - 1, L'c') + smile, std::wstring(max - 1, L'c')},
        {"a pair at the end of the limit is kept", std::wstring(max - 2, L'c') + smile + L"d",
         std::wstring(max - 2, L'c') + smile},
        {"cut before a dot and a space that then end it", std::wstring(max - 2, L'e') + L". tail",
         std::wstring(max - 2, L'e')},
    };
    for (const Case& c : cases) {
        CAPTURE(std::string(c.what));
        const std::wstring folder = ScreenshotName::FolderName(c.clientName);
        CHECK(folder == c.folder);
        CHECK(folder.size() <= max);
        CHECK(IsOneFolderName(folder));
    }
}

TEST_CASE("screenshot files are named after the folder and the second, and numbered within a second") {
    const ScreenshotName::Moment moment{2026, 12, 17, 21, 5, 9};
    // The time uses hyphens, since a colon is refused in a name. The first file of a second has no
    // counter, and later ones add " (n)". Every date and time field is two digits except the
    // four-digit year.
    CHECK(ScreenshotName::FileName(L"Vantrel", moment, 1) == L"Vantrel 2026-12-17 21-05-09.png");
    CHECK(ScreenshotName::FileName(L"Vantrel", moment, 2) == L"Vantrel 2026-12-17 21-05-09 (2).png");
    CHECK(ScreenshotName::FileName(L"_CON", moment, 12) == L"_CON 2026-12-17 21-05-09 (12).png");
    const ScreenshotName::Moment early{2027, 1, 2, 3, 4, 5};
    CHECK(ScreenshotName::FileName(L"x", early, 1) == L"x 2027-01-02 03-04-05.png");
}
