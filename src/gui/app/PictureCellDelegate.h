#pragma once

#include "core/store/ShopFormat.h"

#include <QPointer>
#include <QStyledItemDelegate>

namespace shopcsv {

class ItemPictures;

// A grid cell that names pictures: one picture name, or (pictureList) a
// Taobao picture list. A cell naming a picture the store lacks is drawn in the
// warning colour; hovering a cell shows the thumbnails of its pictures (the
// first few of a list) side by side, or the names that are missing.
class PictureCellDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
public:
    PictureCellDelegate(ItemPictures &pictures, ShopFormat format, bool pictureList, QObject *parent = nullptr);

    // The names of the cell's value that the store lacks.
    QStringList missingNames(const QString &value) const;

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QStringList namesOf(const QString &value) const;
    void thumbnailReady(const QString &file);
    // Shows the waiting tip once its thumbnails are decoded.
    void showWhenDecoded();

    // The most pictures of a picture list a tip shows.
    static constexpr int TipPictures = 5;

    ItemPictures &m_pictures;
    ShopFormat m_format;
    bool m_pictureList;
    // The cell whose tip waits for its thumbnails.
    struct Waiting
    {
        QStringList files;
        QString caption;
        QPointer<QWidget> viewport;
        QRect area;
        QPoint at;
    } m_waiting;
};

} // namespace shopcsv
