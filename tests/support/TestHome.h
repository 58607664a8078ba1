#pragma once

#include <QString>
#include <QTemporaryDir>

namespace shopcsv::test {

// A fresh, empty home folder for one test; removed afterwards.
class TestHome
{
public:
    TestHome();
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const;
    // Writes bytes to a file below the home folder, making its folders.
    QString writeFile(const QString &relativePath, const QByteArray &bytes) const;

private:
    QTemporaryDir m_dir;
};

// The text as UTF-16LE with its byte-order mark: how the shop programs save CSV files.
QByteArray Utf16File(const QString &text);

} // namespace shopcsv::test
