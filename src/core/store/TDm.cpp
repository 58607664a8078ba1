#include "store/TDm.h"

#include "store/StoreError.h"

#include <QAtomicInt>
#include <QSqlError>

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
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase TDm::Adc() const
{
    return QSqlDatabase::database(m_connectionName, false);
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
        *err = errorText(query.lastError());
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
        throw StoreError(errorText(query.lastError()));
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

StoreTransaction::StoreTransaction(TDm &dm)
    : m_dm(dm)
{
    QSqlDatabase db = m_dm.Adc();
    m_open = db.transaction();
}

StoreTransaction::~StoreTransaction()
{
    if (m_open)
        m_dm.Adc().rollback();
}

bool StoreTransaction::commit(QString *err)
{
    if (!m_open)
        return true;
    m_open = false;
    QSqlDatabase db = m_dm.Adc();
    if (db.commit())
        return true;
    if (err)
        *err = TDm::errorText(db.lastError());
    db.rollback();
    return false;
}

} // namespace shopcsv
