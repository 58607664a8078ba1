#pragma once

#include <QHash>
#include <QHeaderView>
#include <QSortFilterProxyModel>

class QMenu;
class QTableView;

namespace shopcsv {

// The filter of a job grid, as a seller filters a list in a spreadsheet:
// each column keeps one condition (all rows, blank cells, cells with text, or
// one value) and a row is shown when it meets the conditions of all columns.
// Only the view is narrowed: the job list itself keeps every row.
class JobFilterModel final : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    enum class Kind { All, Blanks, NonBlanks, Value };
    struct Condition
    {
        Kind kind = Kind::All;
        QString value;
    };

    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setCondition(int column, const Condition &condition);
    Condition condition(int column) const { return m_conditions.value(column); }
    bool isFiltered(int column) const { return m_conditions.contains(column); }
    // The texts of a column's cells (as filtered on), each once, sorted.
    QStringList columnValues(int column) const;
    // The text a cell is filtered on: its text, or 勾选/未勾选 for a tick box.
    static QString cellText(const QModelIndex &index);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QHash<int, Condition> m_conditions;
};

// A header with a filter button at the right of every section; the button of
// a filtered column is drawn lit. A click on it opens the column's list.
class FilterHeader final : public QHeaderView
{
    Q_OBJECT
public:
    FilterHeader(JobFilterModel &filter, QWidget *parent = nullptr);

    // The filter button of a section, in the header's coordinates.
    QRect buttonRect(int logicalIndex) const;
    // The list of a column: (全部), (空白), (非空白) and the column's values;
    // choosing an entry sets the column's condition. The caller shows it.
    QMenu *makeMenu(int logicalIndex, QWidget *parent);
    // The width a section needs for its caption and its button.
    int neededWidth(int logicalIndex) const;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    JobFilterModel &m_filter;
    bool m_pressedOnButton = false;
};

// Puts a filter between the grid and its model and gives the grid the header
// with the filter buttons. Returns the filter.
JobFilterModel *InstallJobGridFilter(QTableView &grid, QAbstractItemModel &jobs);

} // namespace shopcsv
