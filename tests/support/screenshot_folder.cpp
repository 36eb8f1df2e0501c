/*
 * Prepares and lists a game's screenshot folder under the Pictures known folder. EmptiedFolder
 * finds Pictures and maps it to a Unix path through a kernel32 export. It requires that path to
 * lie under the build tree before it deletes anything. FilesIn lists the plain files found there.
 * Both walk the folder with ForEachFile, which visits files only.
 */
#include "tests/support/screenshot_folder.h"

#include <doctest/doctest.h>

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>

#include "toolkit/win32/scoped_win.h"

namespace screenshots {

namespace {

using ScopedFind = ScopedHandle<HANDLE, &::FindClose>;

std::wstring PicturesFolder() {
    PWSTR path = nullptr;
    const HRESULT found = ::SHGetKnownFolderPath(FOLDERID_Pictures, 0, nullptr, &path);
    // The path is copied and freed before the check, so a failed REQUIRE, which ends the test,
    // leaves nothing allocated.
    const std::wstring folder = SUCCEEDED(found) ? std::wstring(path) : std::wstring();
    ::CoTaskMemFree(path);
    REQUIRE(SUCCEEDED(found));
    return folder;
}

// The Unix path Wine keeps `path` at (its own extension of kernel32).
std::wstring UnixPathOf(const std::wstring& path) {
    using Proc = char*(CDECL*)(const wchar_t*);
    const auto proc = reinterpret_cast<Proc>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    const bool found = proc != nullptr;
    REQUIRE(found);
    // The returned name is copied byte for byte into a wide string before it is freed with
    // HeapFree.
    char* unix = proc(path.c_str());
    REQUIRE(unix != nullptr);
    std::wstring wide(unix, unix + std::strlen(unix));
    ::HeapFree(::GetProcessHeap(), 0, unix);
    return wide;
}

// Calls `visit` with the find data of every entry of `folder` but "." and "..".
template <typename Visit>
void ForEachFile(const std::wstring& folder, Visit visit) {
    WIN32_FIND_DATAW found = {};
    // When the folder cannot be searched, the search is empty and visit is never called.
    const ScopedFind search(NullIfInvalid(::FindFirstFileW((folder + L"\\*").c_str(), &found)));
    if (!search) return;
    do {
        // Skipping every directory also drops "." and "..".
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) visit(found);
    } while (::FindNextFileW(search.Get(), &found));
}

}  // namespace

std::wstring EmptiedFolder(const std::wstring& buildTree, const wchar_t* game) {
    const std::wstring pictures = PicturesFolder();
    const std::wstring unix = UnixPathOf(pictures);
    // Dropping the two drive characters and turning backslashes into slashes gives a Unix-style
    // prefix. For example, "Z:/home/b/build" becomes "/home/b/build", which is then matched
    // against the start of the Unix path.
    std::wstring tree = buildTree.substr(2);   // without the drive
    std::replace(tree.begin(), tree.end(), L'\\', L'/');
    CAPTURE(unix);
    // This prefix check is what keeps the deletions below inside the build tree; on any other
    // layout the test stops here.
    REQUIRE_MESSAGE(unix.compare(0, tree.size(), tree) == 0,
                    "run in the player prefix, whose Pictures folder lies in the build tree");
    const std::wstring folder = pictures + L"\\" + game;
    // Files go first so that RemoveDirectoryW meets an empty folder. DeleteFileW then clears a
    // plain file of the same name. Failures are ignored, so a folder that was never there stays
    // absent.
    ForEachFile(folder, [&](const WIN32_FIND_DATAW& file) { ::DeleteFileW((folder + L"\\" + file.cFileName).c_str()); });
    ::RemoveDirectoryW(folder.c_str());
    ::DeleteFileW(folder.c_str());
    return folder;
}

std::vector<std::wstring> FilesIn(const std::wstring& folder) {
    std::vector<std::wstring> names;
    ForEachFile(folder, [&](const WIN32_FIND_DATAW& file) { names.push_back(file.cFileName); });
    // Sorting lets tests compare the result against a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace screenshots
