#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <optional>

namespace shopcsv {

// Small pictures of picture files for the window: each file is decoded on a
// worker thread, never on the interface thread, scaled to fit a square, and
// kept while the memory bound allows (the least used go first).
class ThumbnailCache final : public QObject
{
    Q_OBJECT
public:
    explicit ThumbnailCache(int edge, QObject *parent = nullptr);
    ~ThumbnailCache() override;

    int edge() const { return m_edge; }
    // The thumbnail of the file once it is decoded (a null image for a file
    // that is no readable picture); nothing while it is not, and then its
    // decoding is started: thumbnailReady follows.
    std::optional<QImage> thumbnail(const QString &file);
    // Forgets every thumbnail: files may have changed.
    void clear();

signals:
    void thumbnailReady(const QString &file);

private:
    void store(const QString &file, const QImage &image);

    int m_edge;
    QThreadPool m_pool;
    QCache<QString, QImage> m_images;
    QSet<QString> m_pending;
};

} // namespace shopcsv
