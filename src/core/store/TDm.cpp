/*
 * Owns one named QtSql connection and the dialect of its driver. It runs statements on that
 * connection, turns failures into messages, and creates the grid and job-list models on first use.
 * Writes go through beginWrite, commitWrite and rollbackWrite, which keep a nesting depth: only
 * the outermost level talks to the database, and an inner rollback makes the whole transaction
 * roll back. StoreTransaction pairs a begin with a commit, or with a rollback when it is
 * destroyed. The models hold queries on the connection, so they are deleted before it is removed.
 */
#include "core/store/TDm.h"

#include "core/config/ProgressSink.h"
#include "core/store/ItemListModel.h"
#include "core/store/StoreError.h"

#include <QAtomicInt>
#include <QDeadlineTimer>
#include <QDir>
#include <QSqlError>
#include <QSqlTableModel>

#include <algorithm>

namespace shopcsv {

namespace {
QString newConnectionName()
{
    // A process-wide atomic counter gives each connection its own name (shopcsv-0, shopcsv-1,
    // ...), so two modules or a driver switch never collide.
    static QAtomicInt counter;
    return QStringLiteral("shopcsv-%1").arg(counter.fetchAndAddRelaxed(1));
}
} // namespace

namespace {

// A new connection of the driver under name; false with the reason.
bool addConnection(const QString &driverName, const QString &name, QString *err)
{
    // Checking first lets the message list the drivers that are present.
    if (!QSqlDatabase::isDriverAvailable(driverName)) {
        *err = QStringLiteral("the database driver %1 is not available (available: %2)")
                   .arg(driverName, QSqlDatabase::drivers().join(QStringLiteral(", ")));
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(driverName, name);
    if (!db.isValid()) {
        *err = TDm::errorText(db.lastError());
        // The local handle is released before removeDatabase, because Qt warns about removing a
        // connection that a QSqlDatabase still refers to.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        return false;
    }
    return true;
}

void removeConnection(const QString &name)
{
    {
        // Passing false keeps the connection from being opened just to be closed. The scope ends
        // db before the removal.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

TDm::TDm(const QString &driverName, QObject *parent)
    : QObject(parent)
    , m_connectionName(newConnectionName())
    , m_dialect(SqlDialect::forDriver(driverName))
{
    QString err;
    if (!addConnection(driverName, m_connectionName, &err))
        throw DatabaseDriverError(QStringLiteral("Error creating object: ") + err);
}

TDm::~TDm()
{
    // The lists hold queries on the connection: they go before it.
    delete m_base;
    delete m_baby;
    delete m_pp;
    delete m_im;
    delete m_ex;
    removeConnection(m_connectionName);
}

bool TDm::useDriver(const QString &driverName, QString *err)
{
    // For the same driver only the connection closes; the models and the dialect stay, and the
    // caller opens it again.
    if (Adc().driverName() == driverName) {
        if (Adc().isOpen())
            Adc().close();
        return true;
    }
    const QString name = newConnectionName();
    // The new connection is added before the old one is removed, so a failure leaves the old one
    // in use.
    if (!addConnection(driverName, name, err))
        return false;
    // The job lists hold the old connection; the item lists ask for it anew.
    delete m_im;
    m_im = nullptr;
    delete m_ex;
    m_ex = nullptr;
    removeConnection(m_connectionName);
    m_connectionName = name;
    m_dialect = SqlDialect::forDriver(driverName);
    return true;
}

ItemListModel *TDm::AdqBase()
{
    if (!m_base) {
        m_base = new ItemListModel(*this, QStringLiteral("BaseData"), QStringLiteral("bID"), QStringLiteral("bID"),
            QStringLiteral("商品名称"), { QStringLiteral("选择") });
        // The lists are linked again after each new one, so the new list joins those already made.
        linkItemLists();
    }
    return m_base;
}

ItemListModel *TDm::AdqBaby()
{
    if (!m_baby) {
        m_baby = new ItemListModel(*this, QStringLiteral("BabyData"), QStringLiteral("ID"), QStringLiteral("ID"),
            QStringLiteral("宝贝名称"), { QStringLiteral("选择"), QStringLiteral("宝贝描述") });
        linkItemLists();
    }
    return m_baby;
}

ItemListModel *TDm::AdqPP()
{
    // Ordered by the Paipai item id, so rows made from the common table (id -1) come first.
    if (!m_pp) {
        m_pp = new ItemListModel(*this, QStringLiteral("PPData"), QStringLiteral("id"), QStringLiteral("pID"),
            QStringLiteral("商品名称"), { QStringLiteral("选择") });
        linkItemLists();
    }
    return m_pp;
}

namespace {
QSqlTableModel *makeJobList(const QSqlDatabase &db, const SqlDialect &dialect, const QString &table)
{
    // With no parent, the model is deleted by TDm. OnFieldChange writes each edit to the table at
    // once.
    auto *model = new QSqlTableModel(nullptr, db);
    model->setTable(dialect.name(table));
    model->setEditStrategy(QSqlTableModel::OnFieldChange);
    model->setSort(0, Qt::AscendingOrder);
    return model;
}
} // namespace

QSqlTableModel *TDm::AdqIm()
{
    if (!m_im)
        m_im = makeJobList(Adc(), *m_dialect, QStringLiteral("ImFile"));
    return m_im;
}

QSqlTableModel *TDm::AdqEx()
{
    if (!m_ex)
        m_ex = makeJobList(Adc(), *m_dialect, QStringLiteral("ExFile"));
    return m_ex;
}

void TDm::linkItemLists()
{
    // A tick written through one list shows in the others.
    const ItemListModel *lists[] = { m_base, m_baby, m_pp };
    for (const ItemListModel *source : lists) {
        if (!source)
            continue;
        for (ItemListModel *other : { m_base, m_baby, m_pp }) {
            // UniqueConnection keeps pairs linked by an earlier call from getting a second
            // connection.
            if (other && other != source)
                connect(
                    source, &ItemListModel::itemTicksWritten, other, &ItemListModel::forgetRows, Qt::UniqueConnection);
        }
    }
}

QSqlDatabase TDm::Adc() const
{
    // Passing false returns the connection without opening it.
    return QSqlDatabase::database(m_connectionName, false);
}

StoreAddress TDm::address() const
{
    const QSqlDatabase db = Adc();
    return { db.driverName(), db.databaseName(), db.hostName(), db.port(), db.userName(), db.password(),
        db.connectOptions() };
}

QSqlQuery TDm::AdqExec() const
{
    QSqlQuery query(Adc());
    // A forward-only query lets the driver skip keeping rows it has passed.
    query.setForwardOnly(true);
    return query;
}

bool TDm::exec(const QString &statement, QString *err)
{
    // The statement is recorded before it runs, so lastStatement names a failing one. The dialect
    // rewrites Jet-style names before the engine sees them.
    m_lastStatement = statement;
    QSqlQuery query = AdqExec();
    if (query.exec(m_dialect->statement(statement)))
        return true;
    if (err)
        *err = failureText(query.lastError());
    return false;
}

void TDm::execOrThrow(const QString &statement)
{
    QString err;
    if (!exec(statement, &err))
        throw StoreError(err);
}

QVariant TDm::scalar(const QString &statement)
{
    m_lastStatement = statement;
    QSqlQuery query = AdqExec();
    if (!query.exec(m_dialect->statement(statement)))
        throw StoreError(failureText(query.lastError()));
    // A statement that returns no row gives a null QVariant.
    return query.next() ? query.value(0) : QVariant();
}

QString TDm::errorText(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("unknown database error");
    return text;
}

QString TDm::errorText(const QSqlError &error, const SqlDialect &dialect, const QString &databaseFile)
{
    const QString text = errorText(error);
    const QString reason = dialect.fileFailureReason(error, databaseFile);
    if (reason.isEmpty())
        return text;
    // The reason follows on its own line, after the file path in native separators.
    return text + QStringLiteral("\r\n") + QDir::toNativeSeparators(databaseFile) + QStringLiteral("：") + reason;
}

QString TDm::failureText(const QSqlError &error) const
{
    return errorText(error, *m_dialect, Adc().databaseName());
}

void TDm::setLockTimeout(int milliseconds)
{
    m_lockTimeout = milliseconds;
    // A closed connection gets the timeout from applyLockTimeout after it opens.
    if (Adc().isOpen())
        applyLockTimeout(nullptr);
}

bool TDm::applyLockTimeout(QString *err)
{
    const QString statement = m_dialect->lockWait(m_lockTimeout);
    // A dialect with no lock setting succeeds without running anything.
    return statement.isEmpty() || exec(statement, err);
}

QString TDm::WaitingText()
{
    return QStringLiteral("等待数据库…");
}

void TDm::beginWrite(ProgressSink *waiting)
{
    // An inner begin only deepens the nesting; the database already holds the transaction.
    if (m_writeDepth > 0) {
        ++m_writeDepth;
        return;
    }
    QSqlQuery query = AdqExec();
    const auto setWait = [&](qint64 milliseconds) {
        const QString statement = m_dialect->lockWait(int(milliseconds));
        if (!statement.isEmpty())
            AdqExec().exec(statement);
    };
    // Begins and takes the write lock, waiting up to wait; the query keeps the failure.
    const bool ownLock = !m_dialect->writeLock(0, 0).isEmpty();
    const auto begin = [&](qint64 wait) {
        if (!ownLock) {
            setWait(wait);
            return query.exec(m_dialect->beginWrite());
        }
        if (!query.exec(m_dialect->beginWrite()))
            return false;
        for (const QString &statement : m_dialect->writeLock(int(wait), m_lockTimeout)) {
            if (!query.exec(statement)) {
                // ROLLBACK runs on a separate query, so query keeps the lock failure for lockBusy
                // and failureText.
                AdqExec().exec(QStringLiteral("ROLLBACK"));
                return false;
            }
        }
        return true;
    };
    // The first try does not wait, so that a wait can be shown; then the
    // wait runs in short steps, and the progress is told between them (the
    // window stays painted).
    constexpr qint64 step = 200;
    const QDeadlineTimer deadline(m_lockTimeout);
    bool begun = begin(0);
    while (!begun && m_dialect->lockBusy(query.lastError()) && !deadline.hasExpired()) {
        if (waiting)
            waiting->setText(WaitingText());
        // The wait is cut to at most 200 ms and at least 1 ms. With 30000 ms this retries about
        // 150 times, each time only while the failure is a busy lock. Any other error ends the
        // loop at once.
        begun = begin(std::clamp<qint64>(deadline.remainingTime(), 1, step));
    }
    const QSqlError failure = query.lastError();
    // The full timeout is restored for the transaction's later statements.
    if (!ownLock)
        setWait(m_lockTimeout);
    if (!begun)
        throw StoreError(failureText(failure));
    // A fresh outermost transaction clears any earlier inner rollback.
    m_writeDepth = 1;
    m_writeRolledBack = false;
}

void TDm::commitWrite()
{
    // A commit with no open transaction does nothing.
    if (m_writeDepth == 0)
        return;
    if (--m_writeDepth > 0)
        return;
    QSqlQuery query = AdqExec();
    // An inner rollback forces the whole transaction back even though the outermost level asked to
    // commit.
    if (m_writeRolledBack) {
        query.exec(QStringLiteral("ROLLBACK"));
        throw StoreError(QStringLiteral("a step of the transaction failed"));
    }
    // A server that gave up the transaction at a failed statement answers
    // COMMIT as if all went well, with nothing written.
    if (m_dialect->failureEndsTransaction() && !query.exec(m_dialect->probe())) {
        const QString failure = failureText(query.lastError());
        query.exec(QStringLiteral("ROLLBACK"));
        throw StoreError(failure);
    }
    if (query.exec(QStringLiteral("COMMIT")))
        return;
    const QString failure = failureText(query.lastError());
    // A failed COMMIT is followed by ROLLBACK, so the connection leaves the transaction.
    query.exec(QStringLiteral("ROLLBACK"));
    throw StoreError(failure);
}

void TDm::rollbackWrite()
{
    if (m_writeDepth == 0)
        return;
    // An inner rollback only marks the transaction; the outermost commit or rollback runs
    // ROLLBACK.
    if (--m_writeDepth > 0) {
        m_writeRolledBack = true;
        return;
    }
    QSqlQuery query = AdqExec();
    query.exec(QStringLiteral("ROLLBACK"));
}

StoreTransaction::StoreTransaction(TDm &dm, ProgressSink *waiting)
    : m_dm(dm)
{
    m_dm.beginWrite(waiting);
    // m_open is set only after beginWrite returns. If beginWrite throws, the object is never made
    // and its destructor never rolls back.
    m_open = true;
}

StoreTransaction::~StoreTransaction()
{
    if (m_open)
        m_dm.rollbackWrite();
}

void StoreTransaction::commit()
{
    if (!m_open)
        return;
    // m_open is cleared first, because a throwing commitWrite has already rolled back, and the
    // destructor must not roll back a second time.
    m_open = false;
    m_dm.commitWrite();
}

} // namespace shopcsv
