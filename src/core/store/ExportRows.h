#pragma once

#include "core/store/ShopFormat.h"

#include <QString>
#include <QVariant>

#include <memory>

namespace shopcsv {

class TDm;

// The rows a shop file of a format is written from, one after another, each
// with the format's export columns in file order (SelectListOfKind).
class ExportRows
{
public:
    // The rows of one category, of a staging mark, or of all categories
    // (categoryId 0) but the hidden ones; onlyTicked keeps the rows whose
    // 选择 holds true.
    ExportRows(TDm &dm, ShopFormat format, qint64 categoryId, bool onlyTicked);
    ~ExportRows();

    // Counts the rows and starts reading them, in the order they were stored; throws StoreError.
    qint64 open();

    // The next row; false at the end and on a failure (see checkEnd).
    bool next();
    QVariant value(int column) const;
    // Throws StoreError when the rows ended on a failure.
    void checkEnd() const;

private:
    TDm &m_dm;
    ShopFormat m_format;
    QString m_fromAndWhere;
    std::unique_ptr<class StoreQuery> m_query;
};

} // namespace shopcsv
