/*
 * Turns a format's gridColumns text into GridColumn entries, splitting on "," and then reading the
 * width after ":" and the field after "=". For example, "Price=price:80" gives header Price, field
 * price and width 80. "Title" alone gives header and field Title and width 100.
 */
#include "gui/app/ItemGridColumns.h"

#include <QStringList>

namespace shopcsv {

namespace {

// "header[=field][:width]" joined by ","; a column is 100 wide unless given.
QList<GridColumn> parseColumns(const QString &columnList)
{
    QList<GridColumn> columns;
    for (const QString &entry : columnList.split(QLatin1Char(','))) {
        GridColumn column;
        QString name = entry;
        // The width is cut off first, so the "=" search only sees the header and field. Text after
        // ":" that is not a number gives width 0.
        const qsizetype colon = name.indexOf(QLatin1Char(':'));
        if (colon >= 0) {
            column.width = name.mid(colon + 1).toInt();
            name.truncate(colon);
        }
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        column.header = equals >= 0 ? name.left(equals) : name;
        column.field = equals >= 0 ? name.mid(equals + 1) : name;
        columns.append(column);
    }
    return columns;
}

} // namespace

QList<GridColumn> GridColumnsOf(ShopFormat format)
{
    const QStringView columns = FormatInfo(format).gridColumns;
    // Empty text gives no columns. Splitting it would give one column with an empty name.
    return columns.isEmpty() ? QList<GridColumn>() : parseColumns(columns.toString());
}

} // namespace shopcsv
