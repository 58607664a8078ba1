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
    static QAtomicInt counter;
    return QStringLiteral("shopcsv-%1").arg(counter.fetchAndAddRelaxed(1));
}
} // namespace

TDm::TDm(const QString &driverName, QObject *parent)
    : QObject(parent)
    , m_connectionName(newConnectionName())
    , m_dialect(SqlDialect::forDriver(driverName))
{
    if (!QSqlDatabase::isDriverAvailable(driverName)) {
        throw DatabaseDriverError(QStringLiteral("Error creating object: the database driver %1 is not available "
                                                 "(available: %2)")
                                      .arg(driverName, QSqlDatabase::drivers().join(QStringLiteral(", "))));
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(driverName, m_connectionName);
    if (!db.isValid()) {
        const QString message = errorText(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw DatabaseDriverError(QStringLiteral("Error creating object: ") + message);
    }
}

TDm::~TDm()
{
    // The lists hold queries on the connection: they go before it.
    delete m_base;
    delete m_baby;
    delete m_pp;
    delete m_im;
    delete m_ex;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

ItemListModel *TDm::AdqBase()
{
    if (!m_base) {
        m_base = new ItemListModel(*this, QStringLiteral("BaseData"), QStringLiteral("bID"), QStringLiteral("bID"),
            QStringLiteral("商品名称"), { QStringLiteral("选择") });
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
QSqlTableModel *makeJobList(const QSqlDatabase &db, const QString &table)
{
    auto *model = new QSqlTableModel(nullptr, db);
    model->setTable(table);
    model->setEditStrategy(QSqlTableModel::OnFieldChange);
    model->setSort(0, Qt::AscendingOrder);
    return model;
}
} // namespace

QSqlTableModel *TDm::AdqIm()
{
    if (!m_im)
        m_im = makeJobList(Adc(), QStringLiteral("ImFile"));
    return m_im;
}

QSqlTableModel *TDm::AdqEx()
{
    if (!m_ex)
        m_ex = makeJobList(Adc(), QStringLiteral("ExFile"));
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
            if (other && other != source)
                connect(
                    source, &ItemListModel::itemTicksWritten, other, &ItemListModel::forgetRows, Qt::UniqueConnection);
        }
    }
}

QSqlDatabase TDm::Adc() const
{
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
    query.setForwardOnly(true);
    return query;
}

bool TDm::exec(const QString &statement, QString *err)
{
    m_lastStatement = statement;
    QSqlQuery query = AdqExec();
    if (query.exec(statement))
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
    if (!query.exec(statement))
        throw StoreError(failureText(query.lastError()));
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
    return text + QStringLiteral("\r\n") + QDir::toNativeSeparators(databaseFile) + QStringLiteral("：") + reason;
}

QString TDm::failureText(const QSqlError &error) const
{
    return errorText(error, *m_dialect, Adc().databaseName());
}

void TDm::setLockTimeout(int milliseconds)
{
    m_lockTimeout = milliseconds;
    if (Adc().isOpen())
        applyLockTimeout(nullptr);
}

bool TDm::applyLockTimeout(QString *err)
{
    const QString statement = m_dialect->lockWait(m_lockTimeout);
    return statement.isEmpty() || exec(statement, err);
}

QString TDm::WaitingText()
{
    return QStringLiteral("等待数据库…");
}

void TDm::beginWrite(ProgressSink *waiting)
{
    if (m_writeDepth > 0) {
        ++m_writeDepth;
        return;
    }
    QSqlQuery query = AdqExec();
    const auto setWait = [&](qint64 milliseconds) {
        const QString statement = m_dialect->lockWait(int(milliseconds));
        if (!statement.isEmpty())
            query.exec(statement);
    };
    // The first try does not wait, so that a wait can be shown; then the
    // wait runs in short steps, and the progress is told between them (the
    // window stays painted).
    constexpr qint64 step = 200;
    const QDeadlineTimer deadline(m_lockTimeout);
    setWait(0);
    bool begun = query.exec(m_dialect->beginWrite());
    while (!begun && m_dialect->lockBusy(query.lastError()) && !deadline.hasExpired()) {
        if (waiting)
            waiting->setText(WaitingText());
        setWait(std::clamp<qint64>(deadline.remainingTime(), 1, step));
        begun = query.exec(m_dialect->beginWrite());
    }
    const QSqlError failure = query.lastError();
    setWait(m_lockTimeout);
    if (!begun)
        throw StoreError(failureText(failure));
    m_writeDepth = 1;
    m_writeRolledBack = false;
}

void TDm::commitWrite()
{
    if (m_writeDepth == 0)
        return;
    if (--m_writeDepth > 0)
        return;
    QSqlQuery query = AdqExec();
    if (m_writeRolledBack) {
        query.exec(QStringLiteral("ROLLBACK"));
        throw StoreError(QStringLiteral("a step of the transaction failed"));
    }
    if (query.exec(QStringLiteral("COMMIT")))
        return;
    const QString failure = failureText(query.lastError());
    query.exec(QStringLiteral("ROLLBACK"));
    throw StoreError(failure);
}

void TDm::rollbackWrite()
{
    if (m_writeDepth == 0)
        return;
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
    m_open = false;
    m_dm.commitWrite();
}

} // namespace shopcsv
