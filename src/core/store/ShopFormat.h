#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace shopcsv {

class SqlDialect;

// The format code of the dialogs and the item-table operations. Values above
// Youa may arrive from settings and behave as Youa unless a mapping says otherwise.
enum class ShopFormat : int {
    Common = 0, // BaseData, the hub every item has a row in
    Taobao4 = 1, // BabyData
    Taobao5 = 2, // BabyNewData, the staging table of a Taobao 5 import or export
    Paipai = 3, // PPData
    Youa = 4, // YAData
};

// The number stored in a category's tID: which grid view shows it.
enum ViewType : int {
    CommonView = 1,
    TaobaoView = 2,
    PaipaiView = 3,
    // any other value: the Youa view
};

// Everything the program knows about one shop format, in one place: the item
// table and its key and title columns, the columns of its files, how its
// caption line is told, and its names on the command line, in the export
// dialog's list and in messages. Column lists are names joined by ",", in
// file order; their types are the item table's (Schema).
struct ShopFormatInfo
{
    ShopFormat format;
    QStringView table; // the item table, as the statements name it
    QStringView keyField; // the key column of its rows
    QStringView nameField; // the title column: a row without it is not an item
    int viewType; // the grid view that shows it (ViewType); 0 for none
    QStringView fileColumns; // the columns of an imported file
    QStringView exportColumns; // the columns an export writes
    QStringView captionMarker; // the title caption its caption line holds; empty for none
    QStringView stopCaption; // from this caption on, the columns of a file are not read; empty for none
    QStringView programName; // the program that writes its files, as messages name it
    QStringView importName; // shopcsv-cli --format/--from of import and convert; empty for none
    QStringView exportName; // shopcsv-cli --format/--to of export and convert; empty for none
    QStringView label; // the entry of the export dialog's format lists; empty for none
    int listPosition; // the entry's position in those lists; -1 for none
    QStringView gridColumns; // the grid view's columns: "header[=field][:width]" joined by ","
    // An export puts the pictures only into the folder named like the file:
    // the program finds them nowhere else.
    bool picturesNamedLikeFile = false;
    // An export may write the descriptions as files beside the CSV file.
    bool offersDescriptionFiles = false;
    // The columns that name an item's main pictures, in order (each a name in
    // the picture store, without its extension); empty for none.
    QStringView pictureColumns = {};
    // The column of the picture list (name:d:d:rest;...) naming all its pictures; empty for none.
    QStringView pictureListColumn = {};
};

// The description of a format; a code above Youa gets the description of
// such codes (the Youa table, the common key and title columns).
const ShopFormatInfo &FormatInfo(ShopFormat format);
// The formats that have a description of their own, in code order.
const QList<ShopFormat> &ShopFormats();

// The item table of a format, exactly as the statements name it.
QString TableNameOfKind(ShopFormat format);
// The key column of the format's rows.
QString KeyFieldOfKind(ShopFormat format);
// The title column: a row without it is not an item.
QString NameFieldOfKind(ShopFormat format);
// The columns of the format's main pictures, in order; empty for none.
QStringList PictureColumnsOfKind(ShopFormat format);

// The export dialog's format list (淘宝助理4.X格式, 淘宝助理5.X格式, 拍拍助理格式, 通用格式):
// the format of an entry (Common for a position without one), and the
// position of a format's entry (-1 for none).
ShopFormat KindOfFormatIndex(int index);
int FormatIndexOfKind(ShopFormat format);
// The labels of that list, in order.
QStringList FormatListLabels();
// A category's view type (its tID).
ShopFormat KindOfView(int viewType);

// The formats by their names on the command line; none for another name.
std::optional<ShopFormat> ImportFormatNamed(const QString &name);
std::optional<ShopFormat> ExportFormatNamed(const QString &name);
// Those names, in the order the command line lists them.
QStringList ImportFormatNames();
QStringList ExportFormatNames();

// The start of the SELECT that lists the format's file columns in file order,
// names quoted as the engine needs them.
QString SelectListOfKind(ShopFormat format, bool forExport, const SqlDialect &dialect);
// The same columns as a list of names.
QStringList ColumnsOfKind(ShopFormat format, bool forExport);

// One key of a Taobao 5 key line and the caption it stands for.
struct KeyCaption
{
    QStringView key;
    QStringView caption;
};
// The keys of a Taobao 5 key line in the order the assistant writes them:
// first those of the columns read (its export columns), then later ones that
// only count.
const QList<KeyCaption> &Taobao5KeyLine();

// The four tables that hold an item's rows, in the order they are updated.
const QStringList &ItemTables();

} // namespace shopcsv
