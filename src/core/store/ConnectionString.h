#pragma once

#include <QString>

namespace shopcsv {

// A connection text as the database settings keep it: a connection string
// ("Provider=...;Data Source=<file>;..."), or "FILE NAME=<data-link file>"
// naming a .udl file that holds one. Gives the connection string; false with
// *err when the data-link file cannot be read.
bool ResolveConnectionText(const QString &text, QString *connectionString, QString *err);

// The database file a connection string names ("Data Source" or "Database");
// a relative path lies in the home folder. A text without "=" is a path itself.
QString DataSourceOf(const QString &connectionString);

// The connection string with its database file replaced by path (added when
// it names none).
QString WithDataSource(const QString &connectionString, const QString &path);

} // namespace shopcsv
