#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace shopcsv {

class TDm;
struct StoreAddress;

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

// Connects dm's connection to the source that connectionString names
// ("Data Source=<file>", optionally with Provider and other keys).
StoreSetup ConnectDatabase(const QString &connectionString, TDm &dm);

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
