#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace shopcsv {

enum class ColumnType {
    AutoIncrement, // the key counter
    Integer, // holds 64-bit values
    Text, // a declared size is documentation only: long values are kept
    Decimal, // 14 digits, 2 of them fractional
    Memo,
    Bit, // -1 true, 0 false
};

struct ColumnDef
{
    QString name;
    ColumnType type;
    int size = 0; // declared text size; 0 for none
};

struct TableSchema
{
    QString name;
    QList<ColumnDef> columns;
    QString key;
    // Rows put in right after the table is made (column values as SQL literals).
    QList<QStringList> fixedRows = {};
    // Indexes the statements of the store need on large tables, each a column list.
    QStringList indexes = {};
};

// The nine tables, in the order they are looked for and made.
const QList<TableSchema> &RequiredTables();
const TableSchema *FindTableSchema(const QString &name);

} // namespace shopcsv
