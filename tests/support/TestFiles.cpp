/*
 * File helpers for tests: reading and writing bytes, writing name=content entries into a home
 * folder, and listing a folder's files sorted, so whole trees can be compared as string lists.
 */
#include "support/TestFiles.h"

#include "support/TestHome.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace shopcsv::test {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // An unreadable file reads as <missing>, so a comparison shows it rather than passing as an
    // empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // On failure QVERIFY returns from this function, so nothing is written.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void writeFiles(const TestHome &home, const QString &folder, const QStringList &files)
{
    for (const QString &entry : files) {
        // The name ends at the first '='. An entry without one gives -1 here, so left(-1) and
        // mid(0) both give the whole entry, which becomes both name and content.
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        home.writeFile(folder + QLatin1Char('/') + entry.left(eq), entry.mid(eq + 1).toUtf8());
    }
}

QStringList filesBelow(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

QStringList listing(const QString &folder)
{
    QStringList out;
    for (const QString &file : filesBelow(folder))
        out << file + QLatin1Char('=') + QString::fromUtf8(readAll(QDir(folder).filePath(file)));
    out.sort();
    return out;
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace shopcsv::test
