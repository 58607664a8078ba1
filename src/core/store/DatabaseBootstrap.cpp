/*
 * Creates, opens and connects the store's database and makes sure the required tables exist. A
 * connection text resolves to a source kind: a SQLite file goes through connectFile, and a
 * PostgreSQL server through connectServer, which may ask once for a password. Each successful open
 * is followed by probeConnection, which applies the lock timeout and runs the dialect's session
 * setup and probe statements. createMissingTables makes absent tables inside one write
 * transaction, then adds indexes outside it, ignoring their errors. Failures travel as a headline
 * and a detail in Failure, and report turns them into a StoreSetup.
 */
#include "core/store/DatabaseBootstrap.h"

#include "core/config/ConnectionString.h"
#include "core/config/Messages.h"
#include "core/store/DatabaseSource.h"
#include "core/store/PostgresClient.h"
#include "core/store/Schema.h"
#include "core/store/Sql.h"
#include "core/store/StoreError.h"
#include "core/store/TDm.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <algorithm>

namespace shopcsv {

namespace {

// Headlines for the three steps; report pairs each with the engine's detail.
const QString createDatabaseFailed = QStringLiteral("创建数据库失败，错误信息：");
const QString openDatabaseFailed = QStringLiteral("打开数据库失败，错误信息：");
const QString createTablesFailed = QStringLiteral("创建数据表格失败，错误信息：");

// Declared ahead so the functions above its definition, later in the file, can call it.
bool connectFile(TDm &dm, const QString &source, QString *err);

// SQLite opens lazily: only a first read tells a damaged or foreign file.
bool probeConnection(TDm &dm, QString *err)
{
    // Another program may be writing: the set-up waits for it as a job does.
    if (!dm.applyLockTimeout(err))
        return false;
    StoreQuery query = Sql::query(dm);
    // Session setup runs first and the probe last, all on one query object. The first failing
    // statement's text is returned, and the statements after it are not run.
    for (const QString &statement : dm.dialect().sessionSetup() + QStringList { dm.dialect().probe() }) {
        if (!query.exec(statement)) {
            *err = dm.failureText(query.lastError());
            return false;
        }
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
    // A unique connection name keeps this temporary connection apart from the data module's own
    // connection and from other creations.
    const QString name = QStringLiteral("shopcsv-create-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(fileName);
        // The dialect is taken from the driver only to format error texts.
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
            // The query is finished and the database closed inside the block, so no QSqlDatabase
            // handle is still alive when removeDatabase runs.
            query.finish();
            db.close();
        }
    }
    // Runs on both the failing and the succeeding path, once the scope above has ended.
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
    // The tables are made in one transaction, under the write lock: two
    // programs that find an empty database at once make them once.
    try {
        // A failure to take the write lock is reported as the create-tables step, before any table
        // is checked.
        dm.beginWrite(nullptr);
    } catch (const StoreError &e) {
        *failure = { createTablesFailed, e.message() };
        return false;
    }
    // The check runs inside the write transaction, so it sees tables another program created just
    // before.
    const TableCheck check = CheckTables(dm, names);
    const QList<bool> &exists = check.exists;
    QString detail = check.setup.message;
    // exists must hold one flag per name, index for index. A size mismatch sets detail and so
    // stops the loop before any table is made.
    if (detail.isEmpty() && exists.size() != names.size())
        detail = QStringLiteral("获取表格的数量跟实际的数量不一致");

    // Each step runs only while detail is empty, so the first error ends the loop with its text
    // kept in detail.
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
        // Values go to columns by position, so a row of k values fills the first k columns. With
        // columns (tID, tName) and the row {1, 'x'}, the statement is "Insert Into T(tID,tName)
        // Values(1,'x')". Values are joined as they stand, so each must already be an SQL literal.
        for (const QStringList &row : table->fixedRows) {
            QStringList columns;
            for (qsizetype c = 0; c < row.size(); ++c)
                columns << table->columns.at(c).name;
            const QString insert = QStringLiteral("Insert Into ") + table->name + QLatin1Char('(')
                + columns.join(QLatin1Char(',')) + QStringLiteral(") Values(") + row.join(QLatin1Char(','))
                + QLatin1Char(')');
            // This break leaves only the row loop; the outer loop then stops because detail is no
            // longer empty.
            if (!Sql::exec(dm, insert, &detail))
                break;
        }
    }
    // Commits only when every step succeeded; otherwise the write is rolled back, taking any
    // tables made so far with it.
    if (detail.isEmpty()) {
        try {
            dm.commitWrite();
        } catch (const StoreError &e) {
            detail = e.message();
        }
    } else {
        dm.rollbackWrite();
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

// Success gives a default StoreSetup. Failure gives the composed fatal message and a plain text of
// the headline, a newline, then the detail.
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

namespace {

// The reason a server refused, for the seller; libpq's message follows it.
QString refusalText(ServerRefusal refusal, const DatabaseSource &source, const QString &detail)
{
    const QString server = source.serverText();
    const QString user = source.user.isEmpty() ? QStringLiteral("该用户") : QStringLiteral("用户“%1”").arg(source.user);
    QString reason;
    switch (refusal) {
    case ServerRefusal::None:
        break;
    case ServerRefusal::Unreachable:
        reason = QStringLiteral("无法连接到%1：服务器没有运行，或者地址、端口不对").arg(server);
        break;
    case ServerRefusal::BadSettings:
        reason = QStringLiteral("连接%1的设置有误").arg(server);
        break;
    case ServerRefusal::NotAccepting:
        reason = QStringLiteral("%1暂时不接受连接：它正在启动或关闭，或者连接数已满").arg(server);
        break;
    case ServerRefusal::NeedsPassword:
        reason = QStringLiteral("%1要求%2的密码：请把密码写进 ~/.pgpass（或环境变量 PGPASSFILE 指定的文件），"
                                "或者放在环境变量 PGPASSWORD 里")
                     .arg(server, user);
        break;
    case ServerRefusal::LoginRefused:
        reason = QStringLiteral("%1拒绝了%2的登录：用户名或密码不对，或者服务器不允许这个用户从这里登录")
                     .arg(server, user);
        break;
    case ServerRefusal::DatabaseMissing:
        reason = QStringLiteral("%1不存在，或者%2无权使用它").arg(server, user);
        break;
    }
    // ServerRefusal::None leaves reason empty, so only the detail is returned. Otherwise the
    // reason comes first, followed by the detail after \r\n when there is one.
    if (reason.isEmpty())
        return detail;
    return detail.isEmpty() ? reason : reason + QStringLiteral("\r\n") + detail;
}

// The libpq settings QtSql's driver does not name itself, as its options.
QString connectOptions(const DatabaseSource &source)
{
    // Works on a copy, so the defaults added below do not change source.options. Keys the settings
    // already give are kept as given.
    QList<QPair<QString, QString>> options = source.options;
    const auto has = [&](const QString &key) {
        return std::any_of(options.cbegin(), options.cend(), [&](const auto &o) { return o.first == key; });
    };
    // The connection time-out of the data module.
    if (!has(QStringLiteral("connect_timeout")))
        options.append({ QStringLiteral("connect_timeout"), QStringLiteral("20") });
    if (!has(QStringLiteral("application_name")))
        options.append({ QStringLiteral("application_name"), QStringLiteral("shopcsv") });
    QStringList parts;
    for (const auto &[key, value] : options) {
        // Single-quotes each value, escaping backslashes before quotes so the escapes added for
        // quotes are not doubled: O'Neil becomes 'O\'Neil'.
        QString quoted = value;
        quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        quoted.replace(QLatin1Char('\''), QStringLiteral("\\'"));
        parts << key + QStringLiteral("='") + quoted + QLatin1Char('\'');
    }
    return parts.join(QLatin1Char(';'));
}

bool connectServer(TDm &dm, DatabaseSource source, const PasswordQuestion &askPassword, QString *err)
{
    // Keeps the error text from useDriver after the hint about the missing package.
    if (!dm.useDriver(QStringLiteral("QPSQL"), err)) {
        *err = QStringLiteral("缺少连接 PostgreSQL 的数据库驱动（Debian 的软件包 libqt6sql6-psql）：") + *err;
        return false;
    }
    bool asked = false;
    // Loops only to retry with a password. asked allows a single prompt, so there are at most two
    // open attempts.
    for (;;) {
        QSqlDatabase db = dm.Adc();
        db.setHostName(source.host);
        // An empty port gives -1, which leaves the port unset for the driver.
        db.setPort(source.port.isEmpty() ? -1 : source.port.toInt());
        db.setDatabaseName(source.database);
        db.setUserName(source.user);
        db.setPassword(source.password);
        db.setConnectOptions(connectOptions(source));
        if (db.open()) {
            // An open that the driver accepts but the probe rejects is closed again and not
            // retried.
            if (probeConnection(dm, err))
                return true;
            db.close();
            return false;
        }
        const QString driverText = TDm::errorText(db.lastError());
        QString detail;
        // DiagnoseServer classifies the refusal from the libpq parameters. Its detail replaces the
        // driver's text whenever it is not empty.
        const ServerRefusal refusal = DiagnoseServer(source.libpqParameters(), &detail);
        if (refusal == ServerRefusal::NeedsPassword && askPassword && !asked) {
            asked = true;
            const QString user = source.user.isEmpty() ? QString() : QStringLiteral("用户“%1”的").arg(source.user);
            const std::optional<QString> password
                = askPassword(QStringLiteral("请输入%1%2密码：").arg(source.serverText(), user));
            // A prompt that returns no value falls through to report the refusal.
            if (password) {
                source.password = *password;
                continue;
            }
        }
        *err = refusalText(refusal, source, detail.isEmpty() ? driverText : detail);
        return false;
    }
}

} // namespace

StoreSetup ConnectDatabase(const QString &connectionString, TDm &dm, const PasswordQuestion &askPassword)
{
    // Closes any earlier connection first, so a failure anywhere below leaves the data module
    // closed.
    dm.Adc().close();
    QString resolved;
    QString error;
    if (!ResolveConnectionText(connectionString, &resolved, &error))
        return { false, error, error };
    const DatabaseSource source = ParseDatabaseSource(resolved);
    bool connected = false;
    switch (source.kind) {
    case DatabaseSource::Kind::Unknown:
        // An unrecognised source is never connected; its problem text becomes the error.
        error = source.problem;
        break;
    case DatabaseSource::Kind::File:
        connected = connectFile(dm, source.file, &error);
        break;
    case DatabaseSource::Kind::Server:
        connected = connectServer(dm, source, askPassword, &error);
        break;
    }
    if (!connected)
        return { false, error, error };
    // An empty database becomes a store, as Data2.mdb does at its first start.
    Failure failure;
    if (createMissingTables(dm, GetTableList(), &failure))
        return {};
    // Headline and detail are joined without a separator here, unlike in report. The connection is
    // closed so a store without its tables is not left open.
    error = failure.headline + failure.detail;
    dm.Adc().close();
    return { false, error, error };
}

QString ConnectFailedText()
{
    return QStringLiteral("数据库连接失败，原因: ");
}

namespace {

// A directory is refused with PathAndReason and an empty reason. A missing file is refused with
// its native path. Both checks come before open.
bool connectFile(TDm &dm, const QString &source, QString *err)
{
    if (!dm.useDriver(QStringLiteral("QSQLITE"), err))
        return false;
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
    // Fills every setting of the existing connection from address; the driver is only compared for
    // the file check, not switched.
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
    // An empty detail means every step succeeded. The headline is the open one in either case.
    Failure failure { openDatabaseFailed, detail };
    return report(detail.isEmpty(), failure);
}

StoreSetup OpenDatabase(TDm &dm, const QString &fileName)
{
    Failure failure;
    return report(openDatabaseFile(dm, fileName, &failure), failure);
}

// The names follow RequiredTables order, and createMissingTables makes absent tables in that
// order.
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
    // A closed connection is reported as a failed setup with no exists flags at all, which
    // createMissingTables then also treats as a failure.
    if (!db.isOpen()) {
        const QString error = QStringLiteral("the database is not open");
        check.setup = { false, error, error };
        return check;
    }
    QStringList present;
    QString error;
    if (!dm.dialect().tableNames(db, &present, &error)) {
        check.setup = { false, error, error };
        return check;
    }
    // Names match without regard to case, and exists lines up with names index for index.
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
    // Short-circuit order: an existing file skips creation, then the file is opened, then the
    // tables are made. The first step that fails fills failure and the later steps do not run.
    const bool ok = (QFileInfo::exists(fileName) || createDatabaseFile(fileName, &failure))
        && openDatabaseFile(dm, fileName, &failure) && createMissingTables(dm, GetTableList(), &failure);
    return report(ok, failure);
}

} // namespace shopcsv
