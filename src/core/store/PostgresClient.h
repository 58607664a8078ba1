#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class QSqlDatabase;

namespace shopcsv {

// What libpq tells beyond QtSql's driver: why a connection failed, and COPY,
// the fast way to send many rows.

enum class ServerRefusal {
    None, // the server takes the connection
    Unreachable, // nothing answers at the address
    BadSettings, // libpq cannot use the settings
    NotAccepting, // starting, shutting down, or too many connections
    NeedsPassword, // it asks for a password and none was given
    LoginRefused, // user, password or the server's rules refuse the login
    DatabaseMissing, // the login works, the database does not exist (or may not be used)
};

// Tries the connection of libpq's keywords and values and tells what keeps
// it from working; *detail gets libpq's message.
ServerRefusal DiagnoseServer(const QList<QPair<QString, QString>> &parameters, QString *detail);

// Runs "COPY ... FROM STDIN" on the open QPSQL connection with data (rows in
// COPY's text format); false with the server's message.
bool CopyIn(const QSqlDatabase &db, const QString &copyStatement, const QByteArray &data, QString *err);

} // namespace shopcsv
