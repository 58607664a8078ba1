/*
 * Finds the files behind picture names and reports items whose pictures are missing. A
 * PictureStore resolves a name below its folder, tries .jpg and, for Taobao formats, .gif, and
 * keeps each answer in a bounded cache. FindMissingPictures reads every item row of a category,
 * collects the row's names from its main pictures and its picture list, and asks the store about
 * each one. Its callers either tick the affected items or walk every category with a store of the
 * home "images" folder.
 */
#include "core/content/PictureStore.h"

#include "core/config/AppHome.h"
#include "core/config/PathUtils.h"
#include "core/content/PictureFiles.h"
#include "core/content/SafeNames.h"
#include "core/store/CategoryRows.h"
#include "core/store/IdList.h"
#include "core/store/ItemOperations.h"
#include "core/store/ItemPictureRows.h"

#include <QFileInfo>

namespace shopcsv {

namespace {
// Enough for the pictures of several screens of items and of a whole check.
constexpr qsizetype NamesKept = 200000;
} // namespace

PictureStore::PictureStore(QString folder, ShopFormat format)
    : m_folder(std::move(folder))
    , m_taobao(format == ShopFormat::Taobao4 || format == ShopFormat::Taobao5)
{ }

QString PictureStore::lookUp(const QString &name) const
{
    // An empty folder, or a name failing its format's safety rule, resolves to no file.
    if (m_folder.isEmpty() || !(m_taobao ? IsSafePictureName(name) : IsSafeRelativePath(name)))
        return QString();
    // Files written on Windows name sub-folders with "\".
    QString path = name;
    path.replace(QLatin1Char('\\'), PathSeparator());
    path.replace(QLatin1Char('/'), PathSeparator());
    const QString stem = JoinPath(m_folder, path);
    const QString jpg = stem + QStringLiteral(".jpg");
    if (QFileInfo(jpg).isFile())
        return jpg;
    if (m_taobao) {
        const QString gif = stem + QStringLiteral(".gif");
        if (QFileInfo(gif).isFile())
            return gif;
    }
    return QString();
}

QString PictureStore::fileOf(const QString &name)
{
    const auto known = m_found.constFind(name);
    if (known != m_found.constEnd())
        return known.value();
    // The cache is emptied all at once at 200,000 names rather than trimmed, so later names are
    // looked up on disk again.
    if (m_found.size() >= NamesKept)
        m_found.clear();
    const QString file = lookUp(name);
    // Empty results are cached too, so a missing picture is looked up on disk once per cache fill.
    m_found.insert(name, file);
    return file;
}

QStringList MainPictureNames(const QStringList &pictureValues)
{
    QStringList names;
    for (const QString &value : pictureValues) {
        if (!value.isEmpty())
            names << value;
    }
    return names;
}

QStringList PictureNamesOfRow(const ItemPictureRow &row)
{
    QStringList names = MainPictureNames(row.pictures);
    if (!row.pictureList.isEmpty()) {
        for (const QString &name : PictureNamesOf(row.pictureList)) {
            if (!name.isEmpty())
                names << name;
        }
    }
    // The first copy of each name is kept, so a name in both the main pictures and the list is
    // checked once.
    names.removeDuplicates();
    return names;
}

qint64 FindMissingPictures(TDm &dm, ShopFormat format, qint64 categoryId, PictureStore &store,
    const std::function<bool(const ItemMissingPictures &)> &found, const std::atomic<bool> *cancelled)
{
    qint64 count = 0;
    ItemMissingPictures item;
    ReadItemPictureRows(dm, format, categoryId, [&](const ItemPictureRow &row) {
        // When cancelled, the callback returns false, as it does when found asks to stop.
        if (cancelled && cancelled->load(std::memory_order_relaxed))
            return false;
        // One item is reused for all rows, so its missing list is reset for each row.
        item.missing.clear();
        for (const QString &name : PictureNamesOfRow(row)) {
            if (!store.has(name))
                item.missing << name;
        }
        if (item.missing.isEmpty())
            return true;
        // Every row with a missing picture is counted, even with no found callback.
        ++count;
        if (!found)
            return true;
        item.item = row.item;
        item.name = row.name;
        return found(item);
    });
    return count;
}

qint64 TickItemsMissingPictures(TDm &dm, ShopFormat format, qint64 categoryId, PictureStore &store)
{
    QList<qint64> items;
    FindMissingPictures(dm, format, categoryId, store, [&items](const ItemMissingPictures &item) {
        // A row that belongs to no item has nothing to tick.
        if (item.item != 0)
            items << item.item;
        return true;
    });
    if (!items.isEmpty())
        SetCheckMarks(dm, format, JoinIds(items), TickMode::Tick);
    // Rows with item 0 are not counted here, so this can be lower than FindMissingPictures' count.
    return items.size();
}

bool FindMissingPicturesOfCategory(
    TDm &dm, qint64 categoryId, const std::function<void(qint64 category, const ItemMissingPictures &)> &found)
{
    bool any = false;
    const QString folder = AppHome::file(QStringLiteral("images"));
    for (const CategoryRow &category : ListAllCategories(dm)) {
        // A categoryId of 0 takes every category.
        if (categoryId != 0 && category.id != categoryId)
            continue;
        any = true;
        const ShopFormat format = KindOfView(category.type);
        // Each category gets a store of its own format, so no cache is shared between categories.
        PictureStore store(folder, format);
        FindMissingPictures(dm, format, category.id, store, [&](const ItemMissingPictures &item) {
            found(category.id, item);
            return true;
        });
    }
    // False only when a nonzero categoryId matches no category.
    return any || categoryId == 0;
}

} // namespace shopcsv
