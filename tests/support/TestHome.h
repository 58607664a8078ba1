#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace shopcsv::test {

// A fresh, empty home folder for one test; removed afterwards. On the
// PostgreSQL rows of a test table (TestEngine.h) its store is a fresh, empty
// database of the test server instead of its Data2.mdb, dropped afterwards.
class TestHome
{
public:
    TestHome();
    ~TestHome();
    TestHome(const TestHome &) = delete;
    TestHome &operator=(const TestHome &) = delete;

    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const;
    // Writes bytes to a file below the home folder, making its folders.
    QString writeFile(const QString &relativePath, const QByteArray &bytes) const;

    // The connection text of the home's store on a server (made on first
    // use); empty on SQLite, whose store is the home's Data2.mdb.
    QString storeText() const;
    // The options that point shopcsv-cli at this home and its store:
    // --home, and --db on a server.
    QStringList storeOptions() const;

private:
    QTemporaryDir m_dir;
    mutable QString m_database;
};

// The text as UTF-16LE with its byte-order mark: how the shop programs save CSV files.
QByteArray Utf16File(const QString &text);

} // namespace shopcsv::test
