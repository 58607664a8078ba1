/*
 * Draws one picture of an item per PictureFrame and lays out the frames of one item in a
 * PictureStrip. A present frame asks the shared ThumbnailCache for its picture on every paint,
 * draws a placeholder while the cache has none yet, and repaints when thumbnailReady names its
 * file. A frame whose file is empty is drawn as missing and never asks the cache. setPictures
 * rebuilds all frames from scratch and passes a click on a present picture on as pictureActivated.
 */
#include "gui/widgets/PictureStrip.h"

#include "gui/widgets/ThumbnailCache.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace shopcsv {

namespace {
// Space on every side of the thumbnail square; sizeHint and paintEvent both count on it, so the
// box starts at (Margin, Margin).
constexpr int Margin = 3;
} // namespace

QColor MissingPictureBackground()
{
    return QColor(255, 222, 222);
}

QColor MissingPictureText()
{
    return QColor(192, 0, 0);
}

PictureFrame::PictureFrame(const NamedPicture &picture, ThumbnailCache &thumbnails, int edge, QWidget *parent)
    : QAbstractButton(parent)
    , m_picture(picture)
    , m_thumbnails(thumbnails)
    , m_edge(edge)
{
    setObjectName(QStringLiteral("picFrame"));
    setFocusPolicy(Qt::NoFocus);
    // Only a present picture looks clickable; a missing one still emits clicked, but PictureStrip
    // drops that click because its file is empty.
    setCursor(isMissing() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    setToolTip(isMissing() ? QStringLiteral("图片缺失：") + picture.name : picture.name);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (!isMissing()) {
        // Every frame hears each ready thumbnail, so it checks for its own file; a missing frame
        // never connects, since it never asks the cache.
        connect(&m_thumbnails, &ThumbnailCache::thumbnailReady, this, [this](const QString &file) {
            if (file == m_picture.file)
                update();
        });
    }
}

QSize PictureFrame::sizeHint() const
{
    // Example: edge 160 gives 166 wide and 166 plus one font line tall, which leaves room for the
    // caption under the box.
    return QSize(m_edge + 2 * Margin, m_edge + 2 * Margin + fontMetrics().height());
}

void PictureFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect box(Margin, Margin, m_edge, m_edge);
    // The caption spans the whole width, from just below the box down to the widget's bottom.
    const QRect caption(0, box.bottom() + 1, width(), height() - box.bottom() - 1);
    if (isMissing()) {
        painter.fillRect(box, MissingPictureBackground());
        painter.setPen(QPen(MissingPictureText(), 1, Qt::DashLine));
        // A one-pixel pen's drawRect covers one pixel more than the rect on the right and bottom,
        // so shrinking by one keeps the outline inside the box.
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.drawText(box, Qt::AlignCenter, QStringLiteral("缺图"));
    } else {
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        // Asking may start a decode; no value means it is still pending, and the thumbnailReady
        // handler calls update later.
        const std::optional<QImage> image = m_thumbnails.thumbnail(m_picture.file);
        if (image && !image->isNull()) {
            // Fits the image into the box less its one-pixel border, keeping the aspect ratio; a
            // 320×240 image in a 160 box becomes 158×118.
            QRect target(QPoint(0, 0), image->size().scaled(box.size() - QSize(2, 2), Qt::KeepAspectRatio));
            // A thumbnail that already fits inside the border is drawn at its own size instead of
            // being enlarged.
            if (image->width() <= box.width() - 2 && image->height() <= box.height() - 2)
                target.setSize(image->size());
            target.moveCenter(box.center());
            painter.drawImage(target, *image);
        } else {
            painter.setPen(palette().color(QPalette::PlaceholderText));
            // A value holding a null image means the file gave no picture; no value at all means
            // the decode is still pending.
            painter.drawText(box, Qt::AlignCenter, image ? QStringLiteral("无法显示") : QStringLiteral("…"));
        }
    }
    painter.setPen(isMissing() ? MissingPictureText() : palette().color(QPalette::WindowText));
    painter.drawText(caption, Qt::AlignHCenter | Qt::AlignTop,
        fontMetrics().elidedText(m_picture.name, Qt::ElideMiddle, caption.width()));
}

PictureStrip::PictureStrip(ThumbnailCache &thumbnails, int edge, QWidget *parent)
    : QWidget(parent)
    , m_thumbnails(thumbnails)
    , m_edge(edge)
    , m_layout(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("picStrip"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(2);
    m_layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Fixed width: the strip takes the width its frames need instead of stretching.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // Starts hidden; setPictures shows it once it has at least one frame.
    hide();
}

void PictureStrip::setPictures(const QList<NamedPicture> &pictures)
{
    // The old frames are deleted at once, and their connections to the cache go with them.
    qDeleteAll(m_frames);
    m_frames.clear();
    for (const NamedPicture &picture : pictures) {
        auto *frame = new PictureFrame(picture, m_thumbnails, m_edge, this);
        // The file is captured by value, so the handler does not depend on the frame; an empty
        // file (a missing picture) emits nothing.
        connect(frame, &QAbstractButton::clicked, this, [this, file = picture.file] {
            if (!file.isEmpty())
                emit pictureActivated(file);
        });
        m_layout->addWidget(frame);
        m_frames << frame;
    }
    setVisible(!m_frames.isEmpty());
}

} // namespace shopcsv
