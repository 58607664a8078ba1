#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace shopcsv {

class TDm;
struct StoreAddress;

// Asks the user for the password a database server wants, with the prompt
// given; nothing when the user declines.
using PasswordQuestion = std::function<std::optional<QString>(const QString &prompt)>;

// How a step of setting up the store ended. message: for the composed steps
// the failing step's headline, the engine's text, advice and footer, as the
// window shows it; for ConnectDatabase and CheckTables the engine's text.
// plainMessage: the headline and the engine's text alone, as the command line
// prints it.
struct StoreSetup
{
    bool ok = true;
    QString message;
    QString plainMessage;
};

// Makes an empty database file at fileName.
StoreSetup CreateDatabase(const QString &fileName);

// Connects dm's connection to the source that connectionString names (a
// database file, or a PostgreSQL server: see ParseDatabaseSource) and makes
// the tables it lacks. A server that wants a password gets the one the
// string holds, else libpq's (PGPASSWORD, ~/.pgpass, PGPASSFILE), else the
// answer of askPassword when given. On failure the message is the reason,
// for the seller, with the engine's text after it.
StoreSetup ConnectDatabase(const QString &connectionString, TDm &dm, const PasswordQuestion &askPassword = {});

// The lead-in of a failed connection's reason: "数据库连接失败，原因: ".
QString ConnectFailedText();

// Connects to the database file.
StoreSetup OpenDatabase(TDm &dm, const QString &fileName);

// The nine required table names, in the order they are looked for and made.
QStringList GetTableList();

// Which of names the connected database has, compared without case.
struct TableCheck
{
    StoreSetup setup;
    QList<bool> exists;
};
TableCheck CheckTables(TDm &dm, const QStringList &names);

// Makes every table of names that the database lacks (DataType with its rows).
StoreSetup CreateMissingTables(TDm &dm, const QStringList &names);

// Connects dm (made for address.driver, on the thread that uses it) to the
// database at address, set up as the first connection was: a second
// connection for reading beside it. Makes nothing that is missing.
StoreSetup OpenStoreAt(TDm &dm, const StoreAddress &address);

// Creates Data2.mdb when missing, opens it and makes the missing tables;
// stops at the first failing step. The window and the command line both
// start with it.
StoreSetup BootstrapStore(TDm &dm, const QString &fileName);

} // namespace shopcsv
