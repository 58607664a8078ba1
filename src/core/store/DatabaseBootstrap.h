#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace shopcsv {

class TDm;

// Asks the user for the password a database server wants, with the prompt
// given; nothing when the user declines.
using PasswordQuestion = std::function<std::optional<QString>(const QString &prompt)>;

// Makes an empty database file at fileName.
bool CreateDatabase(const QString &fileName, QString *err);

// Connects dm's connection to the source that connectionString names (a
// database file, or a PostgreSQL server: see ParseDatabaseSource) and makes
// the tables it lacks. A server that wants a password gets the one the
// string holds, else libpq's (PGPASSWORD, ~/.pgpass, PGPASSFILE), else the
// answer of askPassword when given. On failure *err is the reason, for the
// seller, with the engine's message after it.
bool ConnectDatabase(const QString &connectionString, TDm &dm, QString *err, const PasswordQuestion &askPassword = {});

// The lead-in of a failed connection's reason: "数据库连接失败，原因: ".
QString ConnectFailedText();

// Connects to the database file; on failure *err is the composed open error.
bool OpenDatabase(TDm &dm, const QString &fileName, QString *err);

// The nine required table names, in the order they are looked for and made.
bool GetTableList(QStringList *names, QString *err);

// Which of names the connected database has, compared without case. On failure
// *err is the engine's message and *exists is left as it was.
void CheckTables(TDm &dm, const QStringList &names, QString *err, QList<bool> *exists);

// Makes every table of names that the database lacks (DataType with its rows).
bool CreateMissingTables(TDm &dm, const QStringList &names, QString *err);

// Creates Data2.mdb when missing, opens it and makes the missing tables; stops
// at the first failing step with its composed error text. plainErr, when
// given, receives the same failure without the advice and footer.
bool BootstrapStore(TDm &dm, const QString &fileName, QString *err, QString *plainErr = nullptr);

} // namespace shopcsv
