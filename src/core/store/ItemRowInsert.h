#pragma once

#include <QStringList>
#include <QVariantList>

#include <memory>

namespace shopcsv {

class TDm;

// Appends rows to an item table, as an import stores its records: through
// one prepared insert, or on a server in batches of COPY. The caller holds
// the write transaction and calls flush() before it commits: rows may wait
// here until then.
class ItemRowInsert
{
public:
    // Prepares the insert of the columns (names as the table spells them);
    // throws StoreError.
    ItemRowInsert(TDm &dm, const QString &table, const QStringList &columns);
    ~ItemRowInsert();

    // Stores one row, its values in column order (integers, doubles, texts
    // or nulls); throws StoreError.
    void insert(const QVariantList &row);
    // Sends the rows that wait; throws StoreError. On a server a failure
    // fails the transaction: none of its rows are kept.
    void flush();

    class Rows;

private:
    std::unique_ptr<Rows> m_rows;
};

} // namespace shopcsv
