#pragma once

#include "core/content/PictureStore.h"
#include "core/store/ShopFormat.h"
#include "gui/widgets/PictureStrip.h"
#include "gui/widgets/ThumbnailCache.h"

#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <map>
#include <memory>

namespace shopcsv {

class ItemListModel;
struct StoreAddress;

// The pictures of the items the window shows: where the picture store keeps
// them (one PictureStore per format, as each format names them), their
// thumbnails, and counts of the items that lack one, made on a worker thread
// with a connection of its own.
class ItemPictures final : public QObject
{
    Q_OBJECT
public:
    explicit ItemPictures(QObject *parent = nullptr);
    ~ItemPictures() override;

    PictureStore &store(ShopFormat format);
    ThumbnailCache &thumbnails() { return m_thumbnails; }
    // Files may have come or gone: look them up again.
    void forget();

    // The main pictures of a row of the list, which holds rows of the format.
    QList<NamedPicture> mainPictures(const ItemListModel &list, int row, ShopFormat format);

    // Counts the items of the category in the format that name a picture the
    // store lacks; counted(tag, items) follows unless another count or a
    // cancel comes first (items -1 when the store could not be read).
    void countMissing(const StoreAddress &address, ShopFormat format, qint64 category, int tag);
    void cancelCount();

signals:
    void counted(int tag, qint64 items);

private:
    QString m_folder;
    std::map<ShopFormat, std::unique_ptr<PictureStore>> m_stores;
    ThumbnailCache m_thumbnails;
    QThreadPool m_counter;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    int m_generation = 0;
};

} // namespace shopcsv
