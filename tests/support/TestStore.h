#pragma once

#include "core/store/TDm.h"
#include "support/TestHome.h"

#include <QStringList>
#include <QVariantList>

class QSqlQuery;

namespace shopcsv::test {

// A query on the store's connection, for the statements of a test's own.
QSqlQuery queryOn(const TDm &dm);
// Runs one statement of a test's own; false, with the engine's text in *err, on failure.
bool execOn(TDm &dm, const QString &statement, QString *err = nullptr);

// The rows an executed query has left, each as its cells joined by "|" (NULL as "<null>").
QStringList rowsOf(QSqlQuery &query);

// A bootstrapped item store in a fresh home folder.
class TestStore
{
public:
    TestStore();

    TestHome home;
    TDm dm;

    // Runs a statement with bound values; fails the test on an error.
    void exec(const QString &statement, const QVariantList &values = {});
    // The rows of a query, each as its cells joined by "|" (NULL as "<null>").
    QStringList rows(const QString &statement);
    // The first cell of the first row.
    QString value(const QString &statement);
    // Adds a category row and returns its id.
    qint64 addCategory(const QString &name, qint64 parent = 0, bool visible = true, const QString &path = {});
};

} // namespace shopcsv::test
