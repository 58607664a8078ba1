#include "gui/app/ItemPictures.h"

#include "core/config/AppHome.h"
#include "core/store/DatabaseBootstrap.h"
#include "core/store/ItemListModel.h"
#include "core/store/TDm.h"

#include <exception>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif

namespace shopcsv {

namespace {
// The side of a thumbnail: the picture tip shows it as it is, the preview smaller.
constexpr int ThumbnailEdge = 160;
} // namespace

ItemPictures::ItemPictures(QObject *parent)
    : QObject(parent)
    , m_folder(AppHome::file(QStringLiteral("images")))
    , m_thumbnails(ThumbnailEdge)
{
    m_counter.setMaxThreadCount(1);
}

ItemPictures::~ItemPictures()
{
    cancelCount();
    m_counter.waitForDone();
}

PictureStore &ItemPictures::store(ShopFormat format)
{
    std::unique_ptr<PictureStore> &store = m_stores[format];
    if (!store)
        store = std::make_unique<PictureStore>(m_folder, format);
    return *store;
}

void ItemPictures::forget()
{
    for (auto &entry : m_stores)
        entry.second->forget();
}

QList<NamedPicture> ItemPictures::mainPictures(const ItemListModel &list, int row, ShopFormat format)
{
    QStringList values;
    for (const QString &column : PictureColumnsOfKind(format))
        values << list.value(row, column).toString();
    QList<NamedPicture> pictures;
    PictureStore &pictureStore = store(format);
    for (const QString &name : MainPictureNames(values))
        pictures.append({ name, pictureStore.fileOf(name) });
    return pictures;
}

void ItemPictures::countMissing(const StoreAddress &address, ShopFormat format, qint64 category, int tag)
{
    cancelCount();
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    const int generation = ++m_generation;
    m_counter.start([this, address, format, category, tag, generation, cancel = m_cancel, folder = m_folder] {
#ifdef Q_OS_LINUX
        // Behind the interface thread when both want the same core: the grid
        // scrolls smoothly while the count runs. A Linux thread has a nice value of its own.
        setpriority(PRIO_PROCESS, 0, 10);
#endif
        qint64 items = -1;
        try {
            // A connection of this thread's own: the window's belongs to its thread.
            TDm reader(address.driver);
            if (OpenStoreAt(reader, address).ok) {
                PictureStore store(folder, format);
                items = FindMissingPictures(reader, format, category, store, {}, cancel.get());
            }
        } catch (const std::exception &) {
            items = -1;
        }
        if (cancel->load())
            return;
        QMetaObject::invokeMethod(
            this,
            [this, tag, items, generation] {
                if (generation == m_generation)
                    emit counted(tag, items);
            },
            Qt::QueuedConnection);
    });
}

void ItemPictures::cancelCount()
{
    if (m_cancel)
        m_cancel->store(true);
    ++m_generation;
}

} // namespace shopcsv
