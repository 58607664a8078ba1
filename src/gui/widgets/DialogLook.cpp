/*
 * Shared dialog helpers: a font with CJK fallbacks, centring a window on its screen, and a
 * read-only look for fields.
 */
#include "gui/widgets/DialogLook.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace shopcsv {

QFont DialogFont()
{
    QFont font;
    font.setFamilies({ QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("WenQuanYi Micro Hei") });
    font.setPixelSize(14);
    return font;
}

void CenterOnScreen(QWidget &window)
{
    const QWidget *parent = window.parentWidget();
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // frameGeometry includes the title bar, so the whole framed window is centred;
    // availableGeometry leaves out taskbars.
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

void ShowAsReadOnly(QWidget &field)
{
    QPalette colours = field.palette();
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
        colours.setColor(group, QPalette::Base, colours.color(group, QPalette::Window));
    field.setPalette(colours);
    // ClickFocus removes the tab stop but still lets a click focus the field and select text.
    field.setFocusPolicy(Qt::ClickFocus);
}

} // namespace shopcsv
