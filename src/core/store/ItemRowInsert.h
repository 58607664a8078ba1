#pragma once

#include "core/store/StoreError.h"

#include <QStringList>
#include <QVariantList>

#include <memory>

namespace shopcsv {

class TDm;

// A row the store refused, named by its place among the rows given to
// ItemRowInsert::insert (from 0). The rows before it are stored.
class RowRefusedError : public StoreError
{
public:
    RowRefusedError(const QString &message, qint64 row)
        : StoreError(message)
        , m_row(row)
    { }
    qint64 row() const { return m_row; }

private:
    qint64 m_row;
};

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
    // or nulls); throws RowRefusedError, naming this row or one that waited.
    void insert(const QVariantList &row);
    // Sends the rows that wait; throws RowRefusedError.
    void flush();

    class Rows;

private:
    std::unique_ptr<Rows> m_rows;
    qint64 m_inserted = 0;
};

} // namespace shopcsv
