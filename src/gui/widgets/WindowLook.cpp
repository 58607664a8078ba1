/*
 * Builds fonts and icons for the main window from the dialog font and the current style's standard
 * pictures. CategoryNodeIcon maps a node's image-list numbers to style icons and copies every size
 * of each into one icon, with a Normal and a Selected mode. StartTimeIcon paints a small clock
 * into a 32-pixel pixmap.
 */
#include "gui/widgets/WindowLook.h"

#include "core/store/CategoryTree.h"
#include "gui/widgets/DialogLook.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace shopcsv {

QFont SongFont(int pixels)
{
    // Starts from the dialog font so its family carries over; only the size is changed, in pixels.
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
        // Any other number shows the open folder.
        default:
            return QStyle::SP_DirOpenIcon;
        }
    };
    QStyle *style = QApplication::style();
    QIcon icon;
    const QIcon normal = style->standardIcon(pictureOf(image));
    const QIcon selected = style->standardIcon(pictureOf(selectedImage));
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

QIcon StartTimeIcon()
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 90, 160), 3));
    painter.setBrush(Qt::white);
    // Inset by half the 3-pixel pen so the ring lies wholly inside the 32-pixel picture.
    painter.drawEllipse(QRectF(2.5, 2.5, 27, 27));
    painter.setPen(QPen(QColor(30, 30, 30), 3, Qt::SolidLine, Qt::RoundCap));
    // Two hands from the centre: one straight up, one down to the right.
    painter.drawLine(QPointF(16, 16), QPointF(16, 7));
    painter.drawLine(QPointF(16, 16), QPointF(23, 19));
    painter.end();
    return QIcon(picture);
}

} // namespace shopcsv
