#pragma once

#include <QFont>
#include <QIcon>

namespace shopcsv {

// 宋体 at the given pixel height, with an installed CJK font behind it.
QFont SongFont(int pixels);

// The picture of a category node: image while not selected, selectedImage
// while selected (the numbers of the window's image list).
QIcon CategoryNodeIcon(int image, int selectedImage);

// The clock before the start time in the status bar.
QIcon StartTimeIcon();

} // namespace shopcsv
