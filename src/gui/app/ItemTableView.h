#pragma once

#include "gui/app/ItemGridColumns.h"

#include <QTableView>

namespace shopcsv {

class ItemListModel;
class ItemViewModel;

// One table view of the grid. Rows have one fixed height, so the view only
// ever reads the rows it shows; the tick column toggles on a click and, like
// every edit, is written to the table at once. The view's focused row and the
// list's current row follow each other.
class ItemTableView final : public QTableView
{
    Q_OBJECT
public:
    explicit ItemTableView(const QString &name, QWidget *parent = nullptr);

    // Shows the list through the given columns.
    void setList(ItemListModel *list, const QList<GridColumn> &columns);
    ItemListModel *list() const;
    ItemViewModel *viewModel() const { return m_viewModel; }
    // The view column of a table column, or -1.
    int columnOf(const QString &field) const;

    // The selected rows, ascending, each once; read from the selection's ranges,
    // never row by row through the model.
    QList<int> selectedRowNumbers() const;

    void setSelectionColours(const QColor &highlight, const QColor &text);
    // Enter moves to the next cell like Tab, from the last cell to the first.
    void setEnterMovesToNextCell(bool on) { m_enterMoves = on; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void followListRow(int row);

    ItemViewModel *m_viewModel = nullptr;
    bool m_enterMoves = false;
};

} // namespace shopcsv
