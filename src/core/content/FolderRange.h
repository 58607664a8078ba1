#pragma once

namespace shopcsv {

// Which levels of a folder tree (an import) or a category tree (an export)
// get a file of their own. The values are those the settings keep.
enum class FolderRange : int {
    All = 0, // the chosen folder or categories and everything below
    MainOnly = 1, // the chosen folder or categories only
    SubOnly = 2, // everything below them (any depth) only
};

// Whether a level is in the range: depth 0 is the chosen folder or category.
constexpr bool RangeAdmits(FolderRange range, int depth)
{
    switch (range) {
    case FolderRange::MainOnly:
        return depth == 0;
    case FolderRange::SubOnly:
        return depth >= 1;
    case FolderRange::All:
        break;
    }
    return true;
}

} // namespace shopcsv
