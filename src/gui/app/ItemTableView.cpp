/*
 * Shows one ItemListModel through an ItemViewModel in a table view, and draws the tick column with
 * a private delegate. The current row is kept in step both ways. currentChanged pushes the view's
 * row to the list with setCurrentRow. The list's currentRowChanged drives followListRow, which
 * returns early when the view is already on that row. Rows have a fixed height, and selection
 * works by whole rows.
 */
#include "gui/app/ItemTableView.h"

#include "core/store/ItemListModel.h"
#include "gui/app/ItemViewModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace shopcsv {

namespace {

// The field name of the tick column, looked up through columnOf once a list is set.
const QString tickColumn = QStringLiteral("选择");

// The tick column: a check box in the middle of the cell that a click
// anywhere in the cell toggles; the press focuses the row like any cell's.
class TickDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        // The check state is read before the indicator feature is removed from the option.
        const Qt::CheckState state = cell.checkState;
        // The cell is drawn without its own indicator and text, so only its background and
        // selection remain. The box is drawn by itself, centred over that.
        cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        cell.text.clear();
        QStyle *style = cell.widget ? cell.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);

        QStyleOptionViewItem box = option;
        box.rect = checkRect(option);
        // Of the view's state only the enabled flag is kept, with on or off from the model's check
        // state.
        box.state
            = (option.state & QStyle::State_Enabled) | (state == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, cell.widget);
    }

    bool editorEvent(
        QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option, const QModelIndex &index) override
    {
        const Qt::ItemFlags flags = model->flags(index);
        // A cell that is not checkable, or is disabled, leaves every event to the view.
        if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled))
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // The press goes on to the view: the focus (and the preview) moves
            // to the row, as with any other cell; the release toggles.
            return false;
        case QEvent::MouseButtonDblClick:
            // A left double click is consumed, so the view's DoubleClicked trigger starts no
            // editor in the tick cell.
            return static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        case QEvent::MouseButtonRelease: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // A release outside the cell, after a drag off it, does not toggle.
            if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint()))
                return false;
            const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            // Checked becomes unchecked, and any other state becomes checked. The model's setData
            // result is returned as handled or not.
            return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        }
        default:
            return false;
        }
    }

private:
    static QRect checkRect(const QStyleOptionViewItem &option)
    {
        const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
        const int width = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget);
        const int height = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, option.widget);
        QRect rect(0, 0, width, height);
        // The indicator is the style's size, centred in the cell.
        rect.moveCenter(option.rect.center());
        return rect;
    }
};

} // namespace

ItemTableView::ItemTableView(const QString &name, QWidget *parent)
    : QTableView(parent)
{
    setObjectName(name);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Editing starts only on a double click or the platform edit key, not when typing.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setSortingEnabled(false);
    setWordWrap(false);
    setContextMenuPolicy(Qt::CustomContextMenu);

    // Fixed row heights: the view never asks the model to measure a row.
    QHeaderView *rows = verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(fontMetrics().height());
    // A row is the font height plus 6. The footer sizes itself from this value.
    rows->setDefaultSectionSize(fontMetrics().height() + 6);
    rows->setDefaultAlignment(Qt::AlignCenter);
    rows->setFixedWidth(18);
    rows->setSectionsClickable(false);

    QHeaderView *columns = horizontalHeader();
    columns->setDefaultAlignment(Qt::AlignCenter);
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setDefaultSectionSize(100);
    columns->setStretchLastSection(false);
    columns->setHighlightSections(false);
}

void ItemTableView::setList(ItemListModel *list, const QList<GridColumn> &columns)
{
    // Each call makes a new view model, parented to this view, over the given list.
    m_viewModel = new ItemViewModel(columns, this);
    m_viewModel->setSourceModel(list);
    setModel(m_viewModel);
    // Section i takes the width of columns[i], so the view model must keep the order of the
    // columns list.
    for (qsizetype i = 0; i < columns.size(); ++i)
        horizontalHeader()->resizeSection(int(i), columns.at(i).width);
    const int tick = columnOf(tickColumn);
    if (tick >= 0)
        setItemDelegateForColumn(tick, new TickDelegate(this));
    // List rows drive the view through followListRow. The reverse direction goes through
    // currentChanged.
    connect(list, &ItemListModel::currentRowChanged, this, &ItemTableView::followListRow);
}

ItemListModel *ItemTableView::list() const
{
    return m_viewModel ? m_viewModel->list() : nullptr;
}

int ItemTableView::columnOf(const QString &field) const
{
    return m_viewModel ? m_viewModel->columnOfField(field) : -1;
}

QList<int> ItemTableView::selectedRowNumbers() const
{
    QList<int> rows;
    // With no model set there is no selection model, and the result is empty.
    if (!selectionModel())
        return rows;
    const QItemSelection selection = selectionModel()->selection();
    for (const QItemSelectionRange &range : selection) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    // Selection ranges can overlap, so the rows are sorted and made distinct. For example, ranges
    // 3–5 and 4–6 give 3, 4, 5, 6.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void ItemTableView::setSelectionColours(const QColor &highlight, const QColor &text)
{
    QPalette colours = palette();
    // Both groups are set, so a selection keeps its colour when the view loses focus.
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        colours.setColor(group, QPalette::Highlight, highlight);
        colours.setColor(group, QPalette::HighlightedText, text);
    }
    setPalette(colours);
}

void ItemTableView::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter moves only when that behaviour is on, not while an editor is open, and only with a
    // model. Otherwise the key goes to QTableView as usual.
    if (m_enterMoves && enter && state() != QAbstractItemView::EditingState && model()) {
        QModelIndex next = moveCursor(QAbstractItemView::MoveNext, event->modifiers());
        // At the last cell MoveNext gives the same or an invalid index. The cursor then wraps to
        // row 0 in the leftmost visual column.
        if (next == currentIndex() || !next.isValid())
            next = model()->index(0, horizontalHeader()->logicalIndex(0));
        if (next.isValid())
            setCurrentIndex(next);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void ItemTableView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // The view's row becomes the list's current row, which can then make the list emit
    // currentRowChanged.
    if (current.isValid() && list())
        list()->setCurrentRow(current.row());
}

void ItemTableView::followListRow(int row)
{
    // A negative row, a row past the end, or the row already current is ignored. That last case
    // ends the echo started by currentChanged.
    if (row < 0 || !model() || row >= model()->rowCount() || currentIndex().row() == row)
        return;
    // The current column is kept. Without a current index the leftmost visual column is used.
    const int column = currentIndex().isValid() ? currentIndex().column() : horizontalHeader()->logicalIndex(0);
    const QModelIndex index = model()->index(row, column);
    // The whole row is selected and replaces any earlier selection.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

} // namespace shopcsv
