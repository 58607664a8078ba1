#include "gui/app/PictureCellDelegate.h"

#include "core/content/PictureFiles.h"
#include "gui/app/ItemPictures.h"
#include "gui/widgets/PictureStrip.h"
#include "gui/widgets/PictureTip.h"

#include <QAbstractItemView>
#include <QCursor>
#include <QHelpEvent>
#include <QToolTip>

namespace shopcsv {

PictureCellDelegate::PictureCellDelegate(ItemPictures &pictures, ShopFormat format, bool pictureList, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_pictures(pictures)
    , m_format(format)
    , m_pictureList(pictureList)
{
    connect(&m_pictures.thumbnails(), &ThumbnailCache::thumbnailReady, this, &PictureCellDelegate::thumbnailReady);
}

QStringList PictureCellDelegate::namesOf(const QString &value) const
{
    if (value.isEmpty())
        return {};
    return m_pictureList ? PictureNamesOf(value) : QStringList { value };
}

QStringList PictureCellDelegate::missingNames(const QString &value) const
{
    QStringList missing;
    PictureStore &store = m_pictures.store(m_format);
    for (const QString &name : namesOf(value)) {
        if (!name.isEmpty() && !store.has(name))
            missing << name;
    }
    return missing;
}

void PictureCellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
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
    m_waiting = {};
    if (!missing.isEmpty()) {
        QToolTip::showText(event->globalPos(), QStringLiteral("图片缺失：") + missing.join(QStringLiteral("，")),
            view->viewport(), option.rect);
        return true;
    }
    if (m_pictureList || value.isEmpty())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString file = m_pictures.store(m_format).fileOf(value);
    const std::optional<QImage> image = m_pictures.thumbnails().thumbnail(file);
    if (image && !image->isNull()) {
        PictureTip::showPicture(event->globalPos(), *image, value, view->viewport(), option.rect);
    } else if (image) {
        QToolTip::showText(event->globalPos(), value + QStringLiteral("（无法显示）"), view->viewport(), option.rect);
    } else {
        // Shown when it is decoded, if the pointer is still on the cell.
        m_waiting = { file, value, view->viewport(), option.rect, event->globalPos() };
    }
    return true;
}

void PictureCellDelegate::thumbnailReady(const QString &file)
{
    if (file != m_waiting.file || !m_waiting.viewport)
        return;
    const Waiting waiting = std::exchange(m_waiting, {});
    if (!waiting.area.contains(waiting.viewport->mapFromGlobal(QCursor::pos())))
        return;
    const std::optional<QImage> image = m_pictures.thumbnails().thumbnail(file);
    if (image && !image->isNull())
        PictureTip::showPicture(waiting.at, *image, waiting.name, waiting.viewport, waiting.area);
}

} // namespace shopcsv
