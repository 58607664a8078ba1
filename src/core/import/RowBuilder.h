#pragma once

#include "core/store/ShopFormat.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariantList>

#include <optional>

namespace shopcsv {

class PictureCopier;
struct PictureImport;

// What each stored value of a row becomes.
enum class ValueKind {
    Integer,
    Decimal,
    Text,
    ShopCategories, // 店铺类目: ",a,b,"
    Properties, // 宝贝属性: "...;"
    TaobaoDescription, // 宝贝描述: into a description file
    PaipaiDescription, // 商品详情: a text, or a description file to copy
};

// The columns an import stores for a file of a format, in the order of its
// values, then cID and 选择 (and bID when its rows carry the ids of their
// common rows), with the kind and place of each column a rule touches.
struct RowShape
{
    // Throws StoreError when the table lacks a column.
    RowShape(ShopFormat format, bool lacksMarketPrice, bool withCommonId);

    ShopFormat format;
    QString table;
    QStringList columns;
    QList<ValueKind> kinds;
    int valueColumns = 0; // the columns a file's values may fill: all but bID
    int nameColumn = -1;
    int categoryColumn = -1;
    int tickColumn = -1;
    int commonIdColumn = -1; // bID; -1 when the rows do not carry it
    int pictureListColumn = -1;
    QList<int> mainPictureColumns; // 图片1 .. 图片5
    QList<int> paipaiPictureColumns; // 图片, 图片2 .. 图片5
};

// A row ready to be stored, as the reading side hands it to the storing side.
struct ReadyRow
{
    QVariantList values; // empty: no row, only progress
    QStringList files; // the description files it names: removed when it is not kept
};

// Makes the rows of one file from its values: each value converted by the
// type of its column, the descriptions written to description files, the
// pictures of a complete row copied. Holds the row being assembled.
class RowBuilder
{
public:
    RowBuilder(const RowShape &shape, const QString &csvPath, qint64 categoryId, const PictureImport &pictures,
        PictureCopier &copier);
    ~RowBuilder();
    RowBuilder(const RowBuilder &) = delete;
    RowBuilder &operator=(const RowBuilder &) = delete;

    // A new record begins; the row assembled so far, when there is one, is
    // complete.
    std::optional<ReadyRow> startRow();
    // Throws StoreError for a value that has no column or cannot be stored,
    // and for a description file that cannot be written.
    void setValue(int column, QStringView raw);
    // The row assembled so far as it stands, when there is one.
    std::optional<ReadyRow> takeRow();
    // The end of the file: the last row unless it has no name.
    std::optional<ReadyRow> finish();
    // The row being assembled is not stored: its description files go.
    void discardRow();

private:
    QVariant convert(int column, QStringView value);
    QString outOfRange(int column, QStringView value) const;
    QString writeDescription(const QString &text);
    QString copyDescription(const QString &source);
    QString paipaiDescription(const QString &value);
    void importPictures();
    ReadyRow complete();

    const RowShape &m_shape;
    QString m_csvPath;
    qint64 m_categoryId;
    bool m_picturesEnabled;
    QString m_pictureSource;
    QString m_pictureTarget;
    PictureCopier &m_copier;
    QVariantList m_row;
    QStringList m_rowFiles;
    bool m_hasRow = false;
};

} // namespace shopcsv
