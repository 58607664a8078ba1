#pragma once

#include "core/store/TDm.h"
#include "support/TestHome.h"

#include <QStringList>
#include <QVariantList>

class QSqlQuery;

namespace shopcsv::test {

// A query on the store's connection, for the statements of a test's own;
// their text goes through sql().
QSqlQuery queryOn(const TDm &dm);
// A test's statement as the store's engine reads it (SqlDialect::statement):
// names as Jet takes them, without case.
QString sql(const TDm &dm, const QString &statement);
// Runs one statement of a test's own; false, with the engine's text in *err, on failure.
bool execOn(TDm &dm, const QString &statement, QString *err = nullptr);

// The rows an executed query has left, each as its cells joined by "|" (NULL as "<null>").
QStringList rowsOf(QSqlQuery &query);

// Opens the store of a home (its Data2.mdb, or its database on the test
// server); false with the reason.
bool openStore(TDm &dm, const TestHome &home, QString *err);
// The rows of a query on a home's store, each as its cells joined by "|"
// (NULL as "<null>"); "<cannot open>" or "<failed>" on a failure.
QStringList storeRows(const TestHome &home, const QString &statement);

// A bootstrapped item store in a fresh home folder, on the engine of the
// running test row (TestEngine.h).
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
