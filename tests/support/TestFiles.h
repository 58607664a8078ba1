#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace shopcsv::test {

class TestHome;

// The bytes of a file; "<missing>" when it cannot be read.
QByteArray readAll(const QString &path);

// Writes bytes to a file, making its folders; fails the test when it cannot.
void writeBytes(const QString &path, const QByteArray &bytes);

// Writes "name=content" entries below folder of the home folder.
void writeFiles(const TestHome &home, const QString &folder, const QStringList &files);

// The files below folder, hidden ones too, relative and sorted.
QStringList filesBelow(const QString &folder);

// Files below folder as "relative/path=content", sorted: shows both what was
// written and that nothing else (a stray temporary file) was left.
QStringList listing(const QString &folder);

// The path with the platform's separators, as the program shows paths.
QString native(const QString &path);

} // namespace shopcsv::test
