/*
 * Presents an item list as a flat proxy whose columns are the given grid columns, matched to the
 * source's record by field name in mapColumns. The matches are kept as two lookups: view column to
 * source column, and source column to view column. Row numbers pass straight through in both
 * directions. setSourceModel relays the source's reset, change and row signals, and each reset
 * rebuilds the column maps before views read again. The list's current-row signal moves a single
 * marked row, and only that row's vertical header section shows a mark.
 */
#include "gui/app/ItemViewModel.h"

#include "core/store/ItemListModel.h"

#include <QSqlRecord>

namespace shopcsv {

ItemViewModel::ItemViewModel(QList<GridColumn> columns, QObject *parent)
    : QAbstractProxyModel(parent)
    , m_columns(std::move(columns))
{
    // No source exists yet, so every column maps to -1 until setSourceModel maps them again.
    mapColumns();
}

ItemListModel *ItemViewModel::list() const
{
    return qobject_cast<ItemListModel *>(sourceModel());
}

void ItemViewModel::setSourceModel(QAbstractItemModel *source)
{
    // The whole source switch sits inside one reset, so views never read the new source through
    // the old column maps.
    beginResetModel();
    // Drops every connection from the old source to this proxy, the lambdas included, so the old
    // list's signals stop reaching this model.
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    QAbstractProxyModel::setSourceModel(source);
    if (source) {
        // The lists change by resets and single-cell edits; rows are passed on
        // as they are should a list ever insert or remove some.
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
        // Column maps are rebuilt inside the reset because the reset may bring a record whose
        // fields sit in other source columns.
        connect(source, &QAbstractItemModel::modelReset, this, [this] {
            mapColumns();
            // The mark is cleared because the old row number may be past the new row count.
            m_markedRow = -1;
            endResetModel();
        });
        connect(source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) {
                // A change to any source cell repaints the proxy's whole column span for those
                // rows, since the changed source column may show in any view column or in none.
                // The change is skipped with no columns, where columnCount() - 1 would be -1.
                if (topLeft.isValid() && bottomRight.isValid() && !m_columns.isEmpty())
                    emit dataChanged(index(topLeft.row(), 0), index(bottomRight.row(), columnCount() - 1), roles);
            });
        connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex &, int first, int last) { beginInsertRows(QModelIndex(), first, last); });
        connect(source, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
        connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) { beginRemoveRows(QModelIndex(), first, last); });
        connect(source, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
        if (ItemListModel *items = list())
            connect(items, &ItemListModel::currentRowChanged, this, &ItemViewModel::markCurrentRow);
    }
    mapColumns();
    // Reads the list's current row at once, so the mark is right without waiting for the list to
    // change rows.
    m_markedRow = list() ? list()->currentRow() : -1;
    endResetModel();
}

void ItemViewModel::mapColumns()
{
    m_sourceColumns.clear();
    m_viewColumns.clear();
    const ItemListModel *items = list();
    // Example: columns {name, price} against a record that has price at 3 and no name give
    // m_sourceColumns [-1, 3] and m_viewColumns {3: 1}.
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        const int source = items ? items->record().indexOf(m_columns.at(i).field) : -1;
        m_sourceColumns.append(source);
        // A field missing from the record stays -1 and gets no reverse entry, so that view column
        // maps to no source index.
        if (source >= 0)
            m_viewColumns.insert(source, int(i));
    }
}

void ItemViewModel::markCurrentRow(int row)
{
    const int previous = m_markedRow;
    // Out-of-range rows, -1 included, clear the mark.
    m_markedRow = row >= 0 && row < rowCount() ? row : -1;
    // The previous section is checked against the live row count because rows may have gone since
    // it was marked.
    if (previous >= 0 && previous < rowCount())
        emit headerDataChanged(Qt::Vertical, previous, previous);
    if (m_markedRow >= 0)
        emit headerDataChanged(Qt::Vertical, m_markedRow, m_markedRow);
}

int ItemViewModel::columnOfField(const QString &field) const
{
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).field == field)
            return int(i);
    }
    return -1;
}

QModelIndex ItemViewModel::index(int row, int column, const QModelIndex &parent) const
{
    // Indexes carry no internal pointer, only a row and a column, checked against the live row
    // count and the fixed column count.
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex ItemViewModel::parent(const QModelIndex &) const
{
    return QModelIndex();
}

QModelIndex ItemViewModel::sibling(int row, int column, const QModelIndex &) const
{
    return index(row, column);
}

bool ItemViewModel::hasChildren(const QModelIndex &parent) const
{
    return !parent.isValid() && rowCount() > 0 && columnCount() > 0;
}

int ItemViewModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->rowCount();
}

int ItemViewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QModelIndex ItemViewModel::mapToSource(const QModelIndex &proxyIndex) const
{
    // Indexes of other models are rejected; otherwise they would map by their bare row and column.
    if (!proxyIndex.isValid() || !sourceModel() || proxyIndex.model() != this)
        return QModelIndex();
    // value() with -1 also covers a column past the end of the map.
    const int source = m_sourceColumns.value(proxyIndex.column(), -1);
    return source >= 0 ? sourceModel()->index(proxyIndex.row(), source) : QModelIndex();
}

QModelIndex ItemViewModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.model() != sourceModel())
        return QModelIndex();
    // A source column that no view column shows maps to an invalid index.
    const auto found = m_viewColumns.constFind(sourceIndex.column());
    return found == m_viewColumns.constEnd() ? QModelIndex() : index(sourceIndex.row(), *found);
}

QVariant ItemViewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= columnCount())
            return QVariant();
        // Headers come from the column list, not from the source, so each view can use its own
        // names.
        return role == Qt::DisplayRole ? QVariant(m_columns.at(section).header) : QVariant();
    }
    // The row indicator: a mark at the focused row only, so the header never reads the rows.
    if (role == Qt::DisplayRole && section >= 0 && section == m_markedRow)
        return QStringLiteral("▶");
    return QVariant();
}

} // namespace shopcsv
