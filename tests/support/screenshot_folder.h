// The game's screenshot folder as the screenshot tests see it, in the player
// prefix (cmake/player-prefix.sh), whose Pictures folder lies in the build
// tree: nothing a test makes may land anywhere else.
#pragma once

#include <string>
#include <vector>

namespace screenshots {

// Pictures\<game> of this prefix, checked to lie inside `buildTree` (the
// build tree as Wine names it, "Z:/…"), with nothing in it and no file of
// its name left.
std::wstring EmptiedFolder(const std::wstring& buildTree, const wchar_t* game);

// The names of the files in `folder`, sorted.
std::vector<std::wstring> FilesIn(const std::wstring& folder);

}  // namespace screenshots
