#pragma once

#include "gui/app/ItemGridColumns.h"

#include <QAbstractProxyModel>
#include <QHash>

namespace shopcsv {

class ItemListModel;

// An item list as one grid view shows it: the view's columns in its order
// and with its headers, whatever the table's column order. Rows are the
// list's rows one to one, so nothing is read or kept per row. The vertical
// header marks the list's current row.
class ItemViewModel final : public QAbstractProxyModel
{
    Q_OBJECT
public:
    explicit ItemViewModel(QList<GridColumn> columns, QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *source) override;
    ItemListModel *list() const;
    const QList<GridColumn> &columns() const { return m_columns; }
    // The view column that shows a table column, or -1.
    int columnOfField(const QString &field) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex &index) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void mapColumns();
    void markCurrentRow(int row);

    QList<GridColumn> m_columns;
    QList<int> m_sourceColumns;
    QHash<int, int> m_viewColumns;
    int m_markedRow = -1;
};

} // namespace shopcsv
