/*
 * Supplies the main window's fonts and category-tree icons. SongFont resizes the dialog font to a
 * pixel size. CategoryNodeIcon builds one icon from the style's standard pictures, with separate
 * normal and selected states.
 */
#include "app/WindowLook.h"

#include "dialogs/DialogLook.h"
#include "store/CategoryTree.h"

#include <QApplication>
#include <QStyle>

namespace shopcsv {

QFont SongFont(int pixels)
{
    QFont font = DialogFont();
    font.setPixelSize(pixels);
    return font;
}

QIcon CategoryNodeIcon(int image, int selectedImage)
{
    // The list's folder pictures: closed for a top-level node, a page below it;
    // both open while selected.
    const auto pictureOf = [](int number) {
        switch (number) {
        case CategoryNodeSink::TopImage:
            return QStyle::SP_DirClosedIcon;
        case CategoryNodeSink::ChildImage:
            return QStyle::SP_FileIcon;
        default:
            // Any image number other than TopImage and ChildImage, including selection numbers,
            // maps to the open folder.
            return QStyle::SP_DirOpenIcon;
        }
    };
    QStyle *style = QApplication::style();
    QIcon icon;
    const QIcon normal = style->standardIcon(pictureOf(image));
    const QIcon selected = style->standardIcon(pictureOf(selectedImage));
    // A standard icon may report no sizes; 16×16 is asked for then, so each state gets at least
    // one pixmap.
    const auto sizesOf = [](const QIcon &source) {
        QList<QSize> sizes = source.availableSizes();
        if (sizes.isEmpty())
            sizes.append(QSize(16, 16));
        return sizes;
    };
    for (const QSize &size : sizesOf(normal))
        icon.addPixmap(normal.pixmap(size), QIcon::Normal);
    for (const QSize &size : sizesOf(selected))
        icon.addPixmap(selected.pixmap(size), QIcon::Selected);
    return icon;
}

} // namespace shopcsv
