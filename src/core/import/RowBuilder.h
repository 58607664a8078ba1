#pragma once

#include "core/store/FormatCopies.h"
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

    // Where the rows are stored: the table and columns above, or for a
    // Taobao 5 file BabyData's, each row converted on the way (as the final
    // steps once moved them there), so that they are stored once.
    QString storedTable;
    QStringList storedColumns;
    int storedCommonIdColumn = -1;
    std::optional<Taobao4RowFromTaobao5> taobao4;
};

// A description text of a row that is still to be written to its file, the
// file's path then taking the text's place among the row's values.
struct PendingDescription
{
    int column = -1;
    QString text;
    bool emptyNotNull = false; // a path that could not be made is stored as the empty text
};

// A row ready to be stored, as the reading side hands it to the storing side.
struct ReadyRow
{
    QVariantList values; // empty: no row, only progress
    QStringList files; // the description files it names: removed when it is not kept
    QList<PendingDescription> descriptions; // written by WriteDescriptions
};

// Writes the row's pending description files and puts their paths among its
// values. Throws StoreError when a file cannot be written; the row's files
// are removed then.
void WriteDescriptions(ReadyRow &row);

// Makes the rows of one file from its values: each value converted by the
// type of its column, the descriptions kept to be written to description
// files (WriteDescriptions, on a thread of their own), the pictures of a
// complete row copied. Holds the row being assembled.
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
    // and for a description file that cannot be copied.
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
    QVariant keepDescription(int column, const QString &text, bool emptyNotNull);
    QString copyDescription(const QString &source);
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
    QList<PendingDescription> m_rowDescriptions;
    bool m_hasRow = false;
};

} // namespace shopcsv
