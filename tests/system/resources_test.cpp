// The resources compiled into the shipped executable.
#include <doctest/doctest.h>

#include <windows.h>

#include <cstring>
#include <string>

namespace {

const wchar_t kShell[] = MC_SHELL_EXE;

struct Module {
    // Loaded as a data file, the executable is mapped only so its resources can be read; none of
    // its code runs, and a missing file leaves the handle null for the test to reject.
    HMODULE handle = ::LoadLibraryExW(kShell, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ~Module() { if (handle) ::FreeLibrary(handle); }
};

#pragma pack(push, 2)
// One entry of an icon group directory, read straight from resource bytes. Packing to 2 makes it
// 14 bytes, the entry stride that the loop below assumes; default alignment would pad it to 16.
struct GroupIconEntry {
    BYTE width, height, colors, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

// Copies the resource's bytes into a string, or returns an empty one when it is not found or
// cannot be locked, so a missing resource fails the checks instead of crashing.
std::string ResourceBytes(HMODULE module, LPCWSTR type, LPCWSTR name) {
    HRSRC found = ::FindResourceW(module, name, type);
    if (found == nullptr) return std::string();
    HGLOBAL loaded = ::LoadResource(module, found);
    const char* bytes = static_cast<const char*>(::LockResource(loaded));
    return bytes ? std::string(bytes, ::SizeofResource(module, found)) : std::string();
}

}  // namespace

TEST_CASE("settings text, skin package, icon, menu, manifest and version are compiled in") {
    Module shell;
    REQUIRE(shell.handle != nullptr);

    const std::string settings = ResourceBytes(shell.handle, L"xml", MAKEINTRESOURCEW(104));
    CHECK(settings.compare(0, 3, "\xEF\xBB\xBF") == 0);
    CHECK(settings.find("<clientName value=\"Vantrel\"") != std::string::npos);

    const std::string package = ResourceBytes(shell.handle, L"ZIPRES", MAKEINTRESOURCEW(101));
    CHECK(package.compare(0, 4, "PK\x03\x04") == 0);

    // Icon 103 carries 16, 32, 48 and 256 pixel images.
    const std::string group = ResourceBytes(shell.handle, RT_GROUP_ICON, MAKEINTRESOURCEW(103));
    // The group header is 6 bytes, and the entry count is the WORD at offset 4.
    REQUIRE(group.size() >= 6);
    WORD count = 0;
    std::memcpy(&count, group.data() + 4, 2);
    // Bounds the entries before reading them: four images need 6 + 4 * 14 = 62 bytes.
    REQUIRE(group.size() >= 6 + count * sizeof(GroupIconEntry));
    bool sizes[4] = {};
    for (WORD i = 0; i < count; ++i) {
        GroupIconEntry entry;
        std::memcpy(&entry, group.data() + 6 + i * sizeof(GroupIconEntry), sizeof(entry));
        // A width byte of 0 stands for 256 in the icon format.
        const int width = entry.width == 0 ? 256 : entry.width;
        sizes[0] |= width == 16;
        sizes[1] |= width == 32;
        sizes[2] |= width == 48;
        sizes[3] |= width == 256;
    }
    CHECK((sizes[0] && sizes[1] && sizes[2] && sizes[3]));

    // Menu 105 in simplified Chinese: one pop-up with two items.
    HRSRC menuResource = ::FindResourceExW(shell.handle, RT_MENU, MAKEINTRESOURCEW(105),
                                           MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED));
    // LoadMenuW below picks a language by itself, so this lookup is what proves a simplified
    // Chinese version exists.
    CHECK(menuResource != nullptr);
    HMENU menu = ::LoadMenuW(shell.handle, MAKEINTRESOURCEW(105));
    REQUIRE(menu != nullptr);
    HMENU popup = ::GetSubMenu(menu, 0);
    REQUIRE(popup != nullptr);
    CHECK(::GetMenuItemCount(popup) == 2);
    wchar_t text[64] = {};
    ::GetMenuStringW(popup, 40006, text, 64, MF_BYCOMMAND);
    CHECK(std::wstring(text) == L"显示游戏界面");
    ::GetMenuStringW(popup, 40007, text, 64, MF_BYCOMMAND);
    CHECK(std::wstring(text) == L"退出游戏");
    ::DestroyMenu(menu);

    const std::string manifest = ResourceBytes(shell.handle, RT_MANIFEST, MAKEINTRESOURCEW(1));
    CHECK(manifest.find("Microsoft.Windows.Common-Controls") != std::string::npos);
    CHECK(manifest.find("version=\"6.0.0.0\"") != std::string::npos);
    CHECK(manifest.find("level=\"asInvoker\" uiAccess=\"false\"") != std::string::npos);
    CHECK(manifest.find(">true</dpiAware>") != std::string::npos);

    CHECK(::FindResourceW(shell.handle, MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION) != nullptr);
}
