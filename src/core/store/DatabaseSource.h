#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace shopcsv {

// What a connection string names: a database file (SQLite; Jet's providers
// name one too), a PostgreSQL server, or nothing usable.
struct DatabaseSource
{
    enum class Kind { File, Server, Unknown };
    Kind kind = Kind::Unknown;

    QString file; // File: the absolute path

    // Server: what is empty is left to libpq (PGHOST, PGPORT, PGUSER, the
    // default socket folder, the user's name as the database).
    QString host; // a name, an address, or a socket folder
    QString port;
    QString database;
    QString user;
    // Given in the text: used to connect, never stored or shown.
    QString password;
    // Further libpq settings (sslmode, connect_timeout, ...), by their libpq names.
    QList<QPair<QString, QString>> options;

    QString problem; // Unknown: why, for the seller

    // The server and database as a message names them; never the password.
    QString serverText() const;
    // libpq's keywords and values, the password included when given.
    QList<QPair<QString, QString>> libpqParameters() const;
};

// Reads a connection string (ResolveConnectionText's result):
//  - a PostgreSQL URI: postgresql://user@host:port/dbname?host=/socket/dir&sslmode=...
//  - Provider=PostgreSQL;Host=...|Server=...|Data Source=...;Port=...;
//    Database=...|Initial Catalog=...;User ID=...|UID=...;  keys without case;
//  - Provider=Microsoft.Jet.OLEDB.4.0 (or ACE, or SQLite, or none);Data Source=<file>,
//    or a bare path: a database file.
DatabaseSource ParseDatabaseSource(const QString &connectionString);

} // namespace shopcsv
