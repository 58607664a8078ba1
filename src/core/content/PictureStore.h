#pragma once

#include "core/store/ShopFormat.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

namespace shopcsv {

struct ItemPictureRow;
class TDm;

// The picture store (the home's images folder) as the items of one format
// find their pictures there, as the import put them and the export takes
// them: a picture name stands for name.jpg; a Taobao name is a bare name, for
// which name.gif serves when there is no .jpg; a Paipai name (and so a common
// row's) may name sub-folders. A name that could leave the folder finds nothing. What it found is remembered (a bounded
// number of names) until forget(): looking a name up again costs no file system call.
class PictureStore
{
public:
    PictureStore(QString folder, ShopFormat format);

    // The file that holds the picture; empty when the store lacks it.
    QString fileOf(const QString &name);
    bool has(const QString &name) { return !fileOf(name).isEmpty(); }
    // Files may have come or gone since.
    void forget() { m_found.clear(); }
    const QString &folder() const { return m_folder; }

private:
    QString lookUp(const QString &name) const;

    QString m_folder;
    bool m_taobao;
    QHash<QString, QString> m_found;
};

// The main pictures in the values of a format's picture columns: the values
// that are not empty, in column order.
QStringList MainPictureNames(const QStringList &pictureValues);
// Every picture a row names, each once: its main pictures, then those of its
// picture list.
QStringList PictureNamesOfRow(const ItemPictureRow &row);

// An item that names pictures the store lacks.
struct ItemMissingPictures
{
    qint64 item = 0; // bID
    QString name;
    QStringList missing; // in the order the item names them
};

// Looks up the pictures of every item of the category in the format's rows
// and calls found for each item that lacks one (found returns false to stop).
// Returns how many such items there were (up to a stop). A set cancelled
// flag ends the search early. Throws StoreError.
qint64 FindMissingPictures(TDm &dm, ShopFormat format, qint64 categoryId, PictureStore &store,
    const std::function<bool(const ItemMissingPictures &)> &found = {}, const std::atomic<bool> *cancelled = nullptr);

// Ticks the items of the category that name a picture the store lacks (in
// every format, as a tick belongs to the item); the other items keep their
// ticks. Returns how many it ticked. Throws StoreError.
qint64 TickItemsMissingPictures(TDm &dm, ShopFormat format, qint64 categoryId, PictureStore &store);

// The same for a category (0: every category, in id order) in the format it
// is shown in, with the home's picture store; found also gets the category.
// False when there is no such category. Throws StoreError.
bool FindMissingPicturesOfCategory(
    TDm &dm, qint64 categoryId, const std::function<void(qint64 category, const ItemMissingPictures &)> &found);

} // namespace shopcsv
