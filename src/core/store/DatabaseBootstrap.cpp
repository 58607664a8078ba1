#include "core/store/DatabaseBootstrap.h"

#include "core/config/ConnectionString.h"
#include "core/config/Messages.h"
#include "core/store/Schema.h"
#include "core/store/Sql.h"
#include "core/store/TDm.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace shopcsv {

namespace {

const QString createDatabaseFailed = QStringLiteral("创建数据库失败，错误信息：");
const QString openDatabaseFailed = QStringLiteral("打开数据库失败，错误信息：");
const QString createTablesFailed = QStringLiteral("创建数据表格失败，错误信息：");

bool connectFile(TDm &dm, const QString &source, QString *err);

// SQLite opens lazily: only a first read tells a damaged or foreign file.
bool probeConnection(TDm &dm, QString *err)
{
    // Another program may be writing: the set-up waits for it as a job does.
    if (!dm.applyLockTimeout(err))
        return false;
    QSqlQuery query = Sql::query(dm);
    for (const QString &statement : dm.dialect().sessionSetup()) {
        if (!query.exec(statement)) {
            *err = dm.failureText(query.lastError());
            return false;
        }
    }
    if (!query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) && dm.Adc().driverName() == u"QSQLITE") {
        *err = dm.failureText(query.lastError());
        return false;
    }
    return true;
}

} // namespace

namespace {

// The failing step's headline and the engine's text, kept apart until shown.
struct Failure
{
    QString headline;
    QString detail;
};

bool createDatabaseFile(const QString &fileName, Failure *failure)
{
    const QString name = QStringLiteral("shopcsv-create-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(fileName);
        const std::unique_ptr<SqlDialect> dialect = SqlDialect::forDriver(db.driverName());
        if (!db.open()) {
            *failure = { createDatabaseFailed, TDm::errorText(db.lastError(), *dialect, fileName) };
        } else {
            QSqlQuery query(db);
            // Writing the header makes the file a database now, not at its first table.
            if (!query.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !query.exec(QStringLiteral("VACUUM")))
                *failure = { createDatabaseFailed, TDm::errorText(query.lastError(), *dialect, fileName) };
            else
                ok = true;
            query.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool openDatabaseFile(TDm &dm, const QString &fileName, Failure *failure)
{
    QString detail;
    if (connectFile(dm, fileName, &detail))
        return true;
    *failure = { openDatabaseFailed, detail };
    return false;
}

bool createMissingTables(TDm &dm, const QStringList &names, Failure *failure)
{
    const TableCheck check = CheckTables(dm, names);
    const QList<bool> &exists = check.exists;
    QString detail = check.setup.message;
    if (detail.isEmpty() && exists.size() != names.size())
        detail = QStringLiteral("获取表格的数量跟实际的数量不一致");

    for (qsizetype i = 0; detail.isEmpty() && i < names.size(); ++i) {
        if (exists.at(i))
            continue;
        const TableSchema *table = FindTableSchema(names.at(i));
        if (!table) {
            detail = QStringLiteral("unknown table %1").arg(names.at(i));
            break;
        }
        if (!Sql::exec(dm, dm.dialect().createTable(*table), &detail))
            break;
        for (const QStringList &row : table->fixedRows) {
            QStringList columns;
            for (qsizetype c = 0; c < row.size(); ++c)
                columns << table->columns.at(c).name;
            const QString insert = QStringLiteral("Insert Into ") + table->name + QLatin1Char('(')
                + columns.join(QLatin1Char(',')) + QStringLiteral(") Values(") + row.join(QLatin1Char(','))
                + QLatin1Char(')');
            if (!Sql::exec(dm, insert, &detail))
                break;
        }
    }
    if (!detail.isEmpty()) {
        *failure = { createTablesFailed, detail };
        return false;
    }
    // Indexes are an aid, not part of the schema a database must have: a table
    // of other columns simply goes without.
    for (const QString &name : names) {
        if (const TableSchema *table = FindTableSchema(name)) {
            for (const QString &columns : table->indexes)
                Sql::exec(dm, dm.dialect().createIndex(table->name, columns), nullptr);
        }
    }
    return true;
}

StoreSetup report(bool ok, const Failure &failure)
{
    if (ok)
        return {};
    return { false, ComposeFatalMessage(failure.headline, failure.detail),
        failure.headline + QLatin1Char('\n') + failure.detail };
}

} // namespace

StoreSetup CreateDatabase(const QString &fileName)
{
    Failure failure;
    return report(createDatabaseFile(fileName, &failure), failure);
}

StoreSetup ConnectDatabase(const QString &connectionString, TDm &dm)
{
    QSqlDatabase db = dm.Adc();
    if (db.isOpen())
        db.close();
    QString resolved;
    QString error;
    if (!ResolveConnectionText(connectionString, &resolved, &error) || !connectFile(dm, DataSourceOf(resolved), &error))
        return { false, error, error };
    return {};
}

namespace {

bool connectFile(TDm &dm, const QString &source, QString *err)
{
    QSqlDatabase db = dm.Adc();
    if (db.isOpen())
        db.close();
    // Opening a file that is not there would make an empty database of it.
    if (QFileInfo(source).isDir()) {
        *err = PathAndReason(source, QString());
        return false;
    }
    if (!QFileInfo(source).isFile()) {
        *err = QStringLiteral("数据库文件不存在：") + QDir::toNativeSeparators(source);
        return false;
    }
    db.setDatabaseName(source);
    if (!db.open()) {
        *err = TDm::errorText(db.lastError(), dm.dialect(), source);
        return false;
    }
    if (!probeConnection(dm, err)) {
        db.close();
        return false;
    }
    return true;
}

} // namespace

StoreSetup OpenStoreAt(TDm &dm, const StoreAddress &address)
{
    QSqlDatabase db = dm.Adc();
    if (db.isOpen())
        db.close();
    db.setDatabaseName(address.database);
    db.setHostName(address.host);
    db.setPort(address.port);
    db.setUserName(address.user);
    db.setPassword(address.password);
    db.setConnectOptions(address.options);
    QString detail;
    // Opening a file that went would make an empty database of it.
    if (address.driver == u"QSQLITE" && !QFileInfo(address.database).isFile())
        detail = QStringLiteral("数据库文件不存在：") + QDir::toNativeSeparators(address.database);
    else if (!db.open())
        detail = TDm::errorText(db.lastError(), dm.dialect(), address.database);
    else if (!probeConnection(dm, &detail))
        db.close();
    Failure failure { openDatabaseFailed, detail };
    return report(detail.isEmpty(), failure);
}

StoreSetup OpenDatabase(TDm &dm, const QString &fileName)
{
    Failure failure;
    return report(openDatabaseFile(dm, fileName, &failure), failure);
}

QStringList GetTableList()
{
    QStringList names;
    for (const TableSchema &table : RequiredTables())
        names.append(table.name);
    return names;
}

TableCheck CheckTables(TDm &dm, const QStringList &names)
{
    TableCheck check;
    QSqlDatabase db = dm.Adc();
    if (!db.isOpen()) {
        const QString error = QStringLiteral("the database is not open");
        check.setup = { false, error, error };
        return check;
    }
    const QStringList present = dm.dialect().tableNames(db);
    if (db.lastError().isValid()) {
        const QString error = TDm::errorText(db.lastError());
        check.setup = { false, error, error };
        return check;
    }
    for (const QString &name : names)
        check.exists.append(present.contains(name, Qt::CaseInsensitive));
    return check;
}

StoreSetup CreateMissingTables(TDm &dm, const QStringList &names)
{
    Failure failure;
    return report(createMissingTables(dm, names, &failure), failure);
}

StoreSetup BootstrapStore(TDm &dm, const QString &fileName)
{
    Failure failure;
    const bool ok = (QFileInfo::exists(fileName) || createDatabaseFile(fileName, &failure))
        && openDatabaseFile(dm, fileName, &failure) && createMissingTables(dm, GetTableList(), &failure);
    return report(ok, failure);
}

} // namespace shopcsv
