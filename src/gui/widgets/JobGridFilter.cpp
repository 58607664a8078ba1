/*
 * Spreadsheet-style column filters for job grids. JobFilterModel keeps one Condition per filtered
 * column and hides every source row that fails any of them. FilterHeader paints a drop arrow at
 * the right of each section; a press there builds a menu from the column's current values, and
 * each entry calls setCondition. InstallJobGridFilter wires the three together: the proxy over the
 * job model, the header on the grid, and the proxy as the grid's model.
 */
#include "gui/widgets/JobGridFilter.h"

#include <QActionGroup>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QTableView>

#include <algorithm>

namespace shopcsv {

namespace {

// Width in pixels of each section's filter button; sections grow by this much to make room for it.
constexpr int buttonWidth = 14;
// Values past this many, in sorted order, get no entry in a column's menu.
constexpr int valuesShown = 300;

} // namespace

void JobFilterModel::setCondition(int column, const Condition &condition)
{
    // Choosing All removes the entry, so isFiltered turns false and the button is drawn unlit
    // again.
    if (condition.kind == Kind::All)
        m_conditions.remove(column);
    else
        m_conditions.insert(column, condition);
    invalidateFilter();
    // The header draws the buttons anew.
    emit headerDataChanged(Qt::Horizontal, column, column);
}

QString JobFilterModel::cellText(const QModelIndex &index)
{
    // A tick column answers CheckStateRole while JobGridModel gives it an empty display, so it is
    // filtered on the checked or unchecked text instead.
    const QVariant check = index.data(Qt::CheckStateRole);
    if (check.isValid())
        return check.toInt() == Qt::Checked ? QStringLiteral("勾选") : QStringLiteral("未勾选");
    return index.data(Qt::DisplayRole).toString();
}

QStringList JobFilterModel::columnValues(int column) const
{
    const QAbstractItemModel *source = sourceModel();
    QStringList values;
    if (!source)
        return values;
    // Empty cells are left out of the value list; the blank condition covers them.
    for (int row = 0; row < source->rowCount(); ++row) {
        const QString text = cellText(source->index(row, column));
        if (!text.isEmpty())
            values.append(text);
    }
    std::sort(values.begin(), values.end());
    // std::unique drops only adjacent repeats, which is why the list is sorted first: b, a, b
    // becomes a, b.
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

bool JobFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    // A row must pass every condition, so one failing column hides it. The blank tests trim, so a
    // cell of spaces counts as blank, while Value compares the text exactly.
    for (auto it = m_conditions.cbegin(); it != m_conditions.cend(); ++it) {
        const QString text = cellText(sourceModel()->index(sourceRow, it.key(), sourceParent));
        switch (it.value().kind) {
        case Kind::All:
            break;
        case Kind::Blanks:
            if (!text.trimmed().isEmpty())
                return false;
            break;
        case Kind::NonBlanks:
            if (text.trimmed().isEmpty())
                return false;
            break;
        case Kind::Value:
            if (text != it.value().value)
                return false;
            break;
        }
    }
    return true;
}

FilterHeader::FilterHeader(JobFilterModel &filter, QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
    , m_filter(filter)
{
    // Sections stay clickable, so presses off the button keep the header's normal handling.
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
}

QRect FilterHeader::buttonRect(int logicalIndex) const
{
    const int left = sectionViewportPosition(logicalIndex);
    const int width = sectionSize(logicalIndex);
    // Example: a section at x=100 with width 80 puts the button at x=165 to 178, one pixel in from
    // the right edge and from the top and bottom.
    return QRect(left + width - buttonWidth - 1, 1, buttonWidth, height() - 2);
}

int FilterHeader::neededWidth(int logicalIndex) const
{
    return QHeaderView::sectionSizeFromContents(logicalIndex).width() + buttonWidth;
}

QSize FilterHeader::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    // Growing the size hint lets a resize to contents leave room for the button beside the
    // caption.
    size.rwidth() += buttonWidth;
    return size;
}

void FilterHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // The caption keeps clear of the button, which stands on the section's background.
    QStyleOptionHeader background;
    background.initFrom(this);
    background.rect = rect;
    background.section = logicalIndex;
    // The full background is drawn first, then the caption into a rect narrowed by the button's
    // width, so the text cannot run under the arrow.
    style()->drawControl(QStyle::CE_HeaderSection, &background, painter, this);
    painter->save();
    QHeaderView::paintSection(painter, rect.adjusted(0, 0, -buttonWidth, 0), logicalIndex);
    painter->restore();

    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = QRect(rect.right() - buttonWidth, rect.top() + 1, buttonWidth, rect.height() - 2);
    // A filtered column fills its button with the highlight colour and draws the arrow in the
    // highlighted text colour.
    if (m_filter.isFiltered(logicalIndex)) {
        painter->fillRect(arrow.rect.adjusted(1, 2, -1, -2), palette().color(QPalette::Highlight));
        arrow.palette.setColor(QPalette::ButtonText, palette().color(QPalette::HighlightedText));
        arrow.palette.setColor(QPalette::WindowText, palette().color(QPalette::HighlightedText));
    }
    // Shrinks the arrow to a box about 8 pixels high, centred vertically and 3 pixels in from each
    // side.
    arrow.rect = arrow.rect.adjusted(3, arrow.rect.height() / 2 - 4, -3, -(arrow.rect.height() / 2 - 4));
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, this);
}

QMenu *FilterHeader::makeMenu(int logicalIndex, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("pmFilter"));
    auto *group = new QActionGroup(menu);
    const JobFilterModel::Condition current = m_filter.condition(logicalIndex);
    const auto add = [&](const QString &text, JobFilterModel::Condition condition) {
        QAction *entry = menu->addAction(text);
        entry->setCheckable(true);
        // The entry that matches the column's current condition starts checked; the action group
        // keeps just one entry checked.
        entry->setChecked(condition.kind == current.kind && condition.value == current.value);
        group->addAction(entry);
        // Each entry captures its column and condition by value, since the menu outlives this
        // call.
        connect(entry, &QAction::triggered, this,
            [this, logicalIndex, condition] { m_filter.setCondition(logicalIndex, condition); });
    };
    add(QStringLiteral("(全部)"), { JobFilterModel::Kind::All, {} });
    add(QStringLiteral("(空白)"), { JobFilterModel::Kind::Blanks, {} });
    add(QStringLiteral("(非空白)"), { JobFilterModel::Kind::NonBlanks, {} });
    menu->addSeparator();
    const QStringList values = m_filter.columnValues(logicalIndex);
    for (qsizetype i = 0; i < values.size() && i < valuesShown; ++i) {
        QString text = values.at(i);
        // Ampersands are doubled so they show as text instead of marking a shortcut, and long
        // values are elided in the middle to 420 pixels; the condition keeps the unaltered value.
        add(fontMetrics().elidedText(text.replace(QLatin1Char('&'), QStringLiteral("&&")), Qt::ElideMiddle, 420),
            { JobFilterModel::Kind::Value, values.at(i) });
    }
    return menu;
}

void FilterHeader::mousePressEvent(QMouseEvent *event)
{
    const int section = logicalIndexAt(event->position().toPoint());
    // The flag records that this press opened the menu, so the matching release is swallowed as
    // well.
    m_pressedOnButton = section >= 0 && buttonRect(section).contains(event->position().toPoint());
    if (!m_pressedOnButton) {
        QHeaderView::mousePressEvent(event);
        return;
    }
    QMenu *menu = makeMenu(section, this);
    // The menu deletes itself on closing; it pops up below the button, its right edge lined up
    // with the button's.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QRect button = buttonRect(section);
    menu->popup(mapToGlobal(QPoint(button.right() - menu->sizeHint().width(), button.bottom())));
}

void FilterHeader::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressedOnButton) {
        m_pressedOnButton = false;
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}

JobFilterModel *InstallJobGridFilter(QTableView &grid, QAbstractItemModel &jobs)
{
    // The filter and header are children of the grid, which deletes them; the job model remains
    // the caller's.
    auto *filter = new JobFilterModel(&grid);
    filter->setSourceModel(&jobs);
    auto *header = new FilterHeader(*filter, &grid);
    header->setObjectName(grid.objectName() + QStringLiteral("_Header"));
    grid.setHorizontalHeader(header);
    grid.setModel(filter);
    return filter;
}

} // namespace shopcsv
