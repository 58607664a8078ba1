#include "gui/widgets/ThumbnailCache.h"

#include <QImageReader>
#include <QRunnable>

#include <algorithm>

namespace shopcsv {

namespace {

// About 250 thumbnails of 160 pixels; the cache's costs are in KiB.
constexpr int MemoryBoundKiB = 24 * 1024;

QImage decode(const QString &file, int edge)
{
    QImageReader reader(file);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // JPEG decodes straight to the smaller size, which is much quicker.
    if (size.isValid() && (size.width() > edge || size.height() > edge))
        reader.setScaledSize(size.scaled(edge, edge, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (!image.isNull() && (image.width() > edge || image.height() > edge))
        image = image.scaled(edge, edge, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace

ThumbnailCache::ThumbnailCache(int edge, QObject *parent)
    : QObject(parent)
    , m_edge(edge)
    , m_images(MemoryBoundKiB)
{
    // One decoder: the interface thread keeps the other core.
    m_pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
}

ThumbnailCache::~ThumbnailCache()
{
    m_pool.clear();
    m_pool.waitForDone();
}

std::optional<QImage> ThumbnailCache::thumbnail(const QString &file)
{
    if (const QImage *image = m_images.object(file))
        return *image;
    if (file.isEmpty() || m_pending.contains(file))
        return std::nullopt;
    m_pending.insert(file);
    const int edge = m_edge;
    m_pool.start(QRunnable::create([this, file, edge] {
        const QImage image = decode(file, edge);
        // Delivered on the interface thread; dropped with this object.
        QMetaObject::invokeMethod(
            this, [this, file, image] { store(file, image); }, Qt::QueuedConnection);
    }));
    return std::nullopt;
}

void ThumbnailCache::store(const QString &file, const QImage &image)
{
    if (!m_pending.remove(file))
        return; // cleared meanwhile
    const qsizetype bytes = image.sizeInBytes();
    m_images.insert(file, new QImage(image), int(std::max<qsizetype>(1, bytes / 1024)));
    emit thumbnailReady(file);
}

void ThumbnailCache::clear()
{
    m_images.clear();
    m_pending.clear();
}

} // namespace shopcsv
