#pragma once

#include <QFont>

class QWidget;

namespace shopcsv {

// The font of the shared dialogs: SimSun at 14 pixels where Windows has it,
// otherwise an installed CJK font, so Chinese captions never fall back to boxes.
QFont DialogFont();

// Moves a window of fixed size to the centre of the desktop it will open on
// (its parent's screen, else the primary one).
void CenterOnScreen(QWidget &window);

// A field that only shows a value: the window's background instead of a field's
// white, no tab stop; a click still selects its text for copying.
void ShowAsReadOnly(QWidget &field);

} // namespace shopcsv
