#pragma once

#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

namespace shopcsv {

class TDm;

// Appends rows to an item table through one prepared insert, as an import
// stores its records. The caller holds the write transaction.
class ItemRowInsert
{
public:
    // Prepares the insert of the columns (names as the table spells them);
    // throws StoreError.
    ItemRowInsert(TDm &dm, const QString &table, const QStringList &columns);

    // Stores one row, its values in column order; throws StoreError.
    void insert(const QVariantList &row);

private:
    TDm &m_dm;
    QSqlQuery m_insert;
    QStringList m_marks;
};

} // namespace shopcsv
