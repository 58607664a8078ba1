#include "store/TDm.h"

#include "store/ItemListModel.h"
#include "store/StoreError.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QSqlTableModel>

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
                                   {QStringLiteral("选择")});
        linkItemLists();
    }
    return m_base;
}

ItemListModel *TDm::AdqBaby()
{
    if (!m_baby) {
        m_baby = new ItemListModel(*this, QStringLiteral("BabyData"), QStringLiteral("ID"), QStringLiteral("ID"),
                                   {QStringLiteral("选择"), QStringLiteral("宝贝描述")});
        linkItemLists();
    }
    return m_baby;
}

ItemListModel *TDm::AdqPP()
{
    // Ordered by the Paipai item id, so rows made from the common table (id -1) come first.
    if (!m_pp) {
        m_pp = new ItemListModel(*this, QStringLiteral("PPData"), QStringLiteral("id"), QStringLiteral("pID"),
                                 {QStringLiteral("选择")});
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
    const ItemListModel *lists[] = {m_base, m_baby, m_pp};
    for (const ItemListModel *source : lists) {
        if (!source)
            continue;
        for (ItemListModel *other : {m_base, m_baby, m_pp}) {
            if (other && other != source)
                connect(source, &ItemListModel::itemTicksWritten, other, &ItemListModel::forgetRows,
                        Qt::UniqueConnection);
        }
    }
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
