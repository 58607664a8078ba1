/*
 * Draws and explains grid cells that name pictures. A cell's value is split into names, and each
 * name is looked up in the picture store for the delegate's format; names the store lacks colour
 * the cell and fill its tooltip. Otherwise a tooltip request records the cell as waiting and reads
 * its thumbnails from the shared cache. If some are still decoding, thumbnailReady tries again as
 * files arrive, and the tip shows once every thumbnail is there. Only one cell waits at a time,
 * because each new tooltip request replaces the last.
 */
#include "gui/app/PictureCellDelegate.h"

#include "core/content/PictureFiles.h"
#include "gui/app/ItemPictures.h"
#include "gui/widgets/PictureStrip.h"
#include "gui/widgets/PictureTip.h"

#include <QAbstractItemView>
#include <QCursor>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace shopcsv {

namespace {

// The thumbnails of a picture list in one row, in order.
QImage sideBySide(const QList<QImage> &images)
{
    // A single image is returned as it is, with no new canvas.
    if (images.size() == 1)
        return images.constFirst();
    constexpr int gap = 4;
    // The width is the sum of every image's width plus one gap between each pair: images 40, 50
    // and 60 wide give 150 + 2 × 4 = 158.
    int width = gap * int(images.size() - 1);
    int height = 0;
    for (const QImage &image : images) {
        width += image.width();
        height = std::max(height, image.height());
    }
    QImage row(width, height, QImage::Format_ARGB32_Premultiplied);
    row.fill(Qt::transparent);
    QPainter painter(&row);
    int x = 0;
    for (const QImage &image : images) {
        // Each image is centred vertically in the row. The canvas starts transparent, so shorter
        // images leave clear bands.
        painter.drawImage(x, (height - image.height()) / 2, image);
        x += image.width() + gap;
    }
    return row;
}

} // namespace

PictureCellDelegate::PictureCellDelegate(ItemPictures &pictures, ShopFormat format, bool pictureList, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_pictures(pictures)
    , m_format(format)
    , m_pictureList(pictureList)
{
    // Listens to the shared cache so that a tip waiting on decoding can finish when its files
    // arrive.
    connect(&m_pictures.thumbnails(), &ThumbnailCache::thumbnailReady, this, &PictureCellDelegate::thumbnailReady);
}

QStringList PictureCellDelegate::namesOf(const QString &value) const
{
    // An empty cell names no picture, so it is never marked missing and gets no picture tip.
    if (value.isEmpty())
        return {};
    return m_pictureList ? PictureNamesOf(value) : QStringList { value };
}

QStringList PictureCellDelegate::missingNames(const QString &value) const
{
    QStringList missing;
    PictureStore &store = m_pictures.store(m_format);
    for (const QString &name : namesOf(value)) {
        // Empty names, which a list split can yield, are never counted as missing.
        if (!name.isEmpty() && !store.has(name))
            missing << name;
    }
    return missing;
}

void PictureCellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // The store is checked at every paint of the cell, so a picture added or removed shows at the
    // next repaint.
    if (missingNames(index.data().toString()).isEmpty())
        return;
    option->backgroundBrush = MissingPictureBackground();
    option->palette.setColor(QPalette::Text, MissingPictureText());
}

bool PictureCellDelegate::helpEvent(
    QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip || !view)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString value = index.data().toString();
    const QStringList missing = missingNames(value);
    // Any earlier waiting tip is dropped first, so a cell the pointer has left never shows its tip
    // late.
    m_waiting = {};
    if (!missing.isEmpty()) {
        QToolTip::showText(event->globalPos(), QStringLiteral("图片缺失：") + missing.join(QStringLiteral("，")),
            view->viewport(), option.rect);
        return true;
    }
    QStringList names;
    for (const QString &name : namesOf(value)) {
        // Only the first TipPictures non-empty names are used; a list of eight shows five.
        if (!name.isEmpty() && names.size() < TipPictures)
            names << name;
    }
    if (names.isEmpty())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QStringList files;
    for (const QString &name : names)
        files << m_pictures.store(m_format).fileOf(name);
    // The area is the cell's rectangle in viewport coordinates. The tip shows at once if the cache
    // already holds every file.
    m_waiting = { files, names.join(QStringLiteral("，")), view->viewport(), option.rect, event->globalPos() };
    showWhenDecoded();
    return true;
}

void PictureCellDelegate::thumbnailReady(const QString &file)
{
    // Thumbnails of other files are ignored, and so is a viewport that has since been destroyed,
    // because the QPointer then reads null.
    if (!m_waiting.files.contains(file) || !m_waiting.viewport)
        return;
    // The pointer left the cell while the thumbnails were decoding, so the tip is abandoned rather
    // than shown over another cell.
    if (!m_waiting.area.contains(m_waiting.viewport->mapFromGlobal(QCursor::pos()))) {
        m_waiting = {};
        return;
    }
    showWhenDecoded();
}

void PictureCellDelegate::showWhenDecoded()
{
    QList<QImage> images;
    bool decoding = false;
    for (const QString &file : std::as_const(m_waiting.files)) {
        const std::optional<QImage> image = m_pictures.thumbnails().thumbnail(file);
        if (!image)
            decoding = true;
        else if (!image->isNull())
            images << *image;
    }
    // Shown once every thumbnail is there, if the pointer is still on the cell.
    if (decoding)
        return;
    // m_waiting is cleared before the tip shows, so a later thumbnailReady for the same files does
    // nothing.
    const Waiting waiting = std::exchange(m_waiting, {});
    // Every file decoded to a null image, so the tip shows the names with a note that they cannot
    // be displayed.
    if (images.isEmpty()) {
        QToolTip::showText(
            waiting.at, waiting.caption + QStringLiteral("（无法显示）"), waiting.viewport, waiting.area);
        return;
    }
    PictureTip::showPicture(waiting.at, sideBySide(images), waiting.caption, waiting.viewport, waiting.area);
}

} // namespace shopcsv
