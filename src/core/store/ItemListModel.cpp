/*
 * Serves one category's rows of a table to Qt views a page at a time, with an optional name filter
 * and a current row. openCategory checks the id and calls runStatement, which counts the rows;
 * rowValues then reads pages on demand through readPage, and keepPage holds a few of them in
 * least-recently-used order. condition, orderClause and bindFilter build every statement, so
 * counts, pages and the positions found by locate agree on one filter and one order. Edits go to
 * the database first and then patch the cached page.
 */
#include "core/store/ItemListModel.h"

#include "core/store/IdList.h"
#include "core/store/ItemOperations.h"
#include "core/store/Sql.h"
#include "core/store/StoreError.h"
#include "core/store/TDm.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <array>

namespace shopcsv {

namespace {
// The tick column: shown as a check box, stored as -1 or 0.
const QString checkColumnName = QStringLiteral("选择");
}

ItemListModel::ItemListModel(TDm &dm, const QString &table, const QString &orderKey, const QString &rowKey,
    const QString &nameColumn, const QStringList &editableColumns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_dm(dm)
    , m_table(table)
    , m_orderKey(orderKey)
    , m_rowKey(rowKey)
    , m_nameColumn(nameColumn)
    , m_editableColumns(editableColumns)
{ }

QString ItemListModel::condition() const
{
    // The category id goes in as statement text, which openCategory allows only after IsIdText has
    // accepted it.
    QString where = QStringLiteral("cID =") + m_categoryId;
    if (isFiltered())
        where += QStringLiteral(" and ") + m_dm.dialect().containsIgnoringCase(m_nameColumn);
    return where;
}

// Binds the filter's value first, so callers bind their own placeholders after it: the filter's
// placeholder comes before theirs in every statement.
template<typename Query> void ItemListModel::bindFilter(Query &query) const
{
    // The user's text is a bound value, never statement text.
    if (isFiltered())
        query.addBindValue(SqlDialect::ContainsPattern(m_nameFilter));
}

QString ItemListModel::orderClause() const
{
    // Rows without the order key (a Paipai id) come first, on every engine.
    QString order = m_dm.dialect().ascending(m_orderKey);
    // The row key orders rows with equal order keys, so limit/offset pages and locate's counts use
    // the same sequence; when both keys are one column it is named once.
    if (m_rowKey.compare(m_orderKey, Qt::CaseInsensitive) != 0)
        order += QStringLiteral(", ") + m_rowKey;
    return order;
}

QString ItemListModel::statement() const
{
    return QStringLiteral("select * from ") + m_table + QStringLiteral(" Where ") + condition()
        + QStringLiteral(" Order by ") + orderClause();
}

void ItemListModel::openCategory(const QString &idText)
{
    if (!IsIdText(idText))
        throw StoreError(InvalidIdListMessage(idText));
    m_categoryId = idText;
    runStatement(true);
}

void ItemListModel::setNameFilter(const QString &text)
{
    const QString filter = text.trimmed();
    // Trimmed first, so added blanks cause no re-query; a closed list only keeps the filter for
    // its next open.
    if (filter == m_nameFilter)
        return;
    m_nameFilter = filter;
    if (isOpen())
        runStatement(false);
}

void ItemListModel::close()
{
    beginResetModel();
    m_categoryId.clear();
    m_totalRows = 0;
    m_categoryRows = 0;
    m_pages.clear();
    m_pageUse.clear();
    endResetModel();
    setCurrentRow(-1);
}

void ItemListModel::requery()
{
    if (isOpen())
        runStatement(true);
}

void ItemListModel::runStatement(bool countCategory)
{
    beginResetModel();
    m_pages.clear();
    m_pageUse.clear();
    m_totalRows = 0;
    try {
        if (countCategory) {
            m_categoryRows = 0;
            // The column layout is read once per open: readPage takes this many values from each
            // row, and data finds the tick column by this index.
            m_record = m_dm.Adc().record(m_dm.dialect().name(m_table));
            m_checkColumn = m_record.indexOf(checkColumnName);
            m_categoryRows = Sql::scalar(
                m_dm, QStringLiteral("select count(*) from ") + m_table + QStringLiteral(" where cID =") + m_categoryId)
                                 .toLongLong();
        }
        if (isFiltered()) {
            // The first page is read anyway; when it is not full it is the
            // whole list, and a narrow filter costs one pass, not two.
            Page first;
            QString err;
            if (!readPage(0, &first, &err))
                throw StoreError(err);
            // Example: with 10 matching rows and a PageSize above 10, page 0 holds all 10 and no
            // count runs; a full page may have more rows behind it, so then they are counted.
            if (first.size() < PageSize) {
                m_totalRows = first.size();
            } else {
                auto count = Sql::query(m_dm);
                count.prepare(
                    QStringLiteral("select count(*) from ") + m_table + QStringLiteral(" where ") + condition());
                bindFilter(count);
                if (!count.exec() || !count.next())
                    throw StoreError(TDm::errorText(count.lastError()));
                m_totalRows = count.value(0).toLongLong();
            }
            keepPage(0, std::move(first));
        } else {
            m_totalRows = m_categoryRows;
        }
    } catch (...) {
        // On failure the list ends closed, but the reset is still finished before the error goes
        // on, so views see an empty model.
        m_categoryId.clear();
        m_categoryRows = 0;
        endResetModel();
        setCurrentRow(-1);
        throw;
    }
    endResetModel();
    // Moves the current row even when it keeps its number: the rows changed.
    m_currentRow = -2;
    // -2 is no row and differs from -1 as well, so the signal fires even when the row goes from 0
    // to 0 or from -1 to -1.
    setCurrentRow(m_totalRows > 0 ? 0 : -1);
    if (countCategory)
        emit categoryRowsRead();
}

bool ItemListModel::readPage(int pageNumber, Page *page, QString *err) const
{
    auto query = Sql::query(m_dm);
    // The offset is computed as qint64, so a large page number cannot overflow int.
    query.prepare(statement() + QStringLiteral(" limit ") + QString::number(PageSize) + QStringLiteral(" offset ")
        + QString::number(qint64(pageNumber) * PageSize));
    bindFilter(query);
    if (!query.exec()) {
        if (err)
            *err = TDm::errorText(query.lastError());
        return false;
    }
    page->reserve(PageSize);
    const int columns = m_record.count();
    while (query.next()) {
        QVariantList values;
        values.reserve(columns);
        for (int c = 0; c < columns; ++c)
            values.append(query.value(c));
        page->append(std::move(values));
    }
    return true;
}

QHash<int, ItemListModel::Page>::iterator ItemListModel::keepPage(int pageNumber, Page page) const
{
    // m_pageUse runs from least to most recently used; once PagesKept pages are held, the front
    // one is dropped before the new one is stored.
    if (m_pageUse.size() >= PagesKept)
        m_pages.remove(m_pageUse.takeFirst());
    m_pageUse.append(pageNumber);
    return m_pages.insert(pageNumber, std::move(page));
}

const QVariantList *ItemListModel::rowValues(int row) const
{
    if (row < 0 || row >= m_totalRows)
        return nullptr;
    const int pageNumber = row / PageSize;
    auto found = m_pages.find(pageNumber);
    if (found == m_pages.end()) {
        Page page;
        // A failed read gives no value and no error; the page is tried again on the next request.
        if (!readPage(pageNumber, &page, nullptr))
            return nullptr;
        found = keepPage(pageNumber, std::move(page));
    } else if (m_pageUse.constLast() != pageNumber) {
        m_pageUse.removeOne(pageNumber);
        m_pageUse.append(pageNumber);
    }
    const int inPage = row % PageSize;
    // A row past the end of its page, as when rows were removed after counting, gives nothing.
    return inPage < found->size() ? &found->at(inPage) : nullptr;
}

int ItemListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(std::min<qint64>(m_totalRows, INT_MAX));
}

int ItemListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !isOpen() ? 0 : m_record.count();
}

QVariant ItemListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_record.count())
        return m_record.fieldName(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool ItemListModel::locate(const QString &column, qint64 value)
{
    if (!isOpen())
        return false;
    // Where the row stands in the list's order, found by counting instead of reading.
    auto query = Sql::query(m_dm);
    query.prepare(QStringLiteral("select ") + m_orderKey + QStringLiteral(", ") + m_rowKey + QStringLiteral(" from ")
        + m_table + QStringLiteral(" where ") + condition() + QStringLiteral(" and ") + column
        + QStringLiteral(" = ? order by ") + orderClause() + QStringLiteral(" limit 1"));
    bindFilter(query);
    query.addBindValue(value);
    if (!query.exec())
        throw StoreError(TDm::errorText(query.lastError()));
    if (!query.next())
        return false;
    const QVariant order = query.value(0);
    const QVariant key = query.value(1);

    auto position = Sql::query(m_dm);
    const QString base = QStringLiteral("select count(*) from ") + m_table + QStringLiteral(" where ") + condition()
        + QStringLiteral(" and ");
    // Rows before the match are counted under the same order, where rows with a null order key
    // come first. Example: order keys null, null, 5, 5, 7 and a match with order 5 and row key 12
    // counts both nulls plus each order-5 row whose key is below 12.
    if (m_rowKey.compare(m_orderKey, Qt::CaseInsensitive) == 0) {
        position.prepare(base + m_rowKey + QStringLiteral(" < ?"));
        bindFilter(position);
        position.addBindValue(key);
    } else if (order.isNull()) {
        position.prepare(base + QStringLiteral("(") + m_orderKey + QStringLiteral(" is null and ") + m_rowKey
            + QStringLiteral(" < ?)"));
        bindFilter(position);
        position.addBindValue(key);
    } else {
        position.prepare(base + QStringLiteral("(") + m_orderKey + QStringLiteral(" is null or ") + m_orderKey
            + QStringLiteral(" < ? or (") + m_orderKey + QStringLiteral(" = ? and ") + m_rowKey
            + QStringLiteral(" < ?))"));
        bindFilter(position);
        position.addBindValue(order);
        position.addBindValue(order);
        position.addBindValue(key);
    }
    if (!position.exec() || !position.next())
        throw StoreError(TDm::errorText(position.lastError()));
    const qint64 row = position.value(0).toLongLong();
    // A position past the total, when rows arrived after the list was counted, leaves the current
    // row where it was.
    if (row >= m_totalRows)
        return false;
    setCurrentRow(int(row));
    return true;
}

void ItemListModel::setCurrentRow(int row)
{
    if (row == m_currentRow)
        return;
    m_currentRow = row;
    emit currentRowChanged(row);
}

QVariant ItemListModel::value(int row, const QString &column) const
{
    const int c = m_record.indexOf(column);
    const QVariantList *values = rowValues(row);
    return values && c >= 0 ? values->at(c) : QVariant();
}

QVariant ItemListModel::currentValue(const QString &column) const
{
    return value(m_currentRow, column);
}

QVariantList ItemListModel::columnValues(const QString &column, const QList<int> &rows) const
{
    QList<int> wanted = rows;
    // Rows are sorted so one pass over the ordered result takes them in turn, and the pass stops
    // after the highest wanted row.
    std::sort(wanted.begin(), wanted.end());
    QVariantList byRow;
    if (wanted.isEmpty() || !isOpen())
        return byRow;
    auto query = Sql::query(m_dm);
    query.prepare(QStringLiteral("select ") + column + QStringLiteral(" from ") + m_table + QStringLiteral(" Where ")
        + condition() + QStringLiteral(" Order by ") + orderClause());
    bindFilter(query);
    if (!query.exec())
        throw StoreError(TDm::errorText(query.lastError()));
    QHash<int, QVariant> found;
    int row = 0;
    qsizetype next = 0;
    while (next < wanted.size() && query.next()) {
        // The inner loop serves a row asked for more than once: rows {5, 2, 5} become {2, 5, 5},
        // and both fives are filled at row 5.
        while (next < wanted.size() && wanted.at(next) == row) {
            found.insert(row, query.value(0));
            ++next;
        }
        ++row;
    }
    // Values come back in the caller's order; rows past the end of the list give an invalid
    // QVariant.
    for (int r : rows)
        byRow.append(found.value(r));
    return byRow;
}

QVariant ItemListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::CheckStateRole)
        return QVariant();
    const QVariantList *values = rowValues(index.row());
    if (!values || index.column() >= values->size())
        return QVariant();
    const QVariant &stored = values->at(index.column());
    // The tick column shows only a check box: no display text, its stored number for editing, and
    // Checked for any non-zero value.
    if (isCheckColumn(index.column())) {
        if (role == Qt::CheckStateRole)
            return stored.toLongLong() != 0 ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::DisplayRole)
            return QVariant();
        return stored;
    }
    return role == Qt::CheckStateRole ? QVariant() : stored;
}

Qt::ItemFlags ItemListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid())
        return f;
    // Only columns named in the editable list can change; all others keep Qt's default flags.
    if (!m_editableColumns.contains(m_record.fieldName(index.column())))
        return f;
    return isCheckColumn(index.column()) ? f | Qt::ItemIsUserCheckable : f | Qt::ItemIsEditable;
}

bool ItemListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    const QString column = m_record.fieldName(index.column());
    if (!m_editableColumns.contains(column))
        return false;
    QVariant stored = value;
    if (isCheckColumn(index.column())) {
        if (role != Qt::CheckStateRole && role != Qt::EditRole)
            return false;
        // A check-state value counts as ticked when it equals Qt::Checked, an edit value when it
        // is non-zero; either way -1 or 0 is stored.
        const bool checked = role == Qt::CheckStateRole ? value.toInt() == Qt::Checked : value.toLongLong() != 0;
        stored = checked ? -1 : 0;
    } else if (role != Qt::EditRole) {
        return false;
    }
    // A table without a bID column, or a row whose bID is null, gives a null item, so its tick is
    // written to this row alone.
    const QVariant item = this->value(index.row(), QStringLiteral("bID"));
    const bool wholeItem = isCheckColumn(index.column()) && !item.isNull();
    if (wholeItem) {
        // A tick belongs to the item: its rows in every format change together.
        try {
            SetCheckMarks(m_dm, ShopFormat::Common, QString::number(item.toLongLong()),
                stored.toLongLong() != 0 ? TickMode::Tick : TickMode::Untick);
        } catch (const StoreError &e) {
            emit editFailed(e.message());
            return false;
        }
    } else {
        StoreQuery update = Sql::query(m_dm);
        update.prepare(QStringLiteral("update ") + m_table + QStringLiteral(" set ") + column
            + QStringLiteral(" = ? where ") + m_rowKey + QStringLiteral(" = ?"));
        update.addBindValue(stored);
        update.addBindValue(this->value(index.row(), m_rowKey));
        if (!update.exec()) {
            emit editFailed(TDm::errorText(update.lastError()));
            return false;
        }
    }
    // Only after a successful write is the cached value patched in place, so the view updates
    // without reading the page again; a page not cached is read fresh later.
    auto page = m_pages.find(index.row() / PageSize);
    if (page != m_pages.end() && index.row() % PageSize < page->size())
        (*page)[index.row() % PageSize][index.column()] = stored;
    emit dataChanged(index, index, { Qt::DisplayRole, Qt::EditRole, Qt::CheckStateRole });
    // Only item-wide ticks announce this, since they changed rows this model's cache does not
    // hold.
    if (wholeItem)
        emit itemTicksWritten();
    return true;
}

void ItemListModel::forgetRows()
{
    // Nothing on a closed or empty list, where rowCount() - 1 would give an invalid range;
    // otherwise counts and the current row stay, and views re-ask for every cell.
    if (!isOpen() || m_totalRows == 0)
        return;
    m_pages.clear();
    m_pageUse.clear();
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

namespace {

struct ListEntry
{
    ItemLists list;
    ItemListModel *model;
};

// The three lists in the order they are reopened.
std::array<ListEntry, 3> itemLists(TDm &dm)
{
    return { { { ItemLists::Base, dm.AdqBase() }, { ItemLists::Baby, dm.AdqBaby() }, { ItemLists::PP, dm.AdqPP() } } };
}

} // namespace

void OpenItemLists(TDm &dm, const QString &idText, qint64 keyValue, ItemLists which)
{
    // Positioned by bID, ID and, on the Paipai list, its column id (the Paipai item id).
    static const QString keys[] = { QStringLiteral("bID"), QStringLiteral("ID"), QStringLiteral("id") };
    const auto lists = itemLists(dm);
    for (size_t i = 0; i < lists.size(); ++i) {
        if (which != ItemLists::All && which != lists[i].list)
            continue;
        // openCategory throws on a bad id or a failed read, which stops the loop and leaves the
        // later lists as they were.
        lists[i].model->openCategory(idText);
        // When locate finds nothing, the list stays on its first row, where runStatement left it.
        lists[i].model->locate(keys[i], keyValue);
    }
}

void RefreshItemLists(TDm &dm, qint64 keyValue, ItemLists which)
{
    // Positioned by each list's own key.
    static const QString keys[] = { QStringLiteral("bID"), QStringLiteral("ID"), QStringLiteral("pID") };
    const auto lists = itemLists(dm);
    for (size_t i = 0; i < lists.size(); ++i) {
        if (which != ItemLists::All && which != lists[i].list)
            continue;
        // A closed list is not reopened: requery does nothing and locate returns false.
        lists[i].model->requery();
        lists[i].model->locate(keys[i], keyValue);
    }
}

} // namespace shopcsv
