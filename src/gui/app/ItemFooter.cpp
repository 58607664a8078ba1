/*
 * Lays out the footer line of one ItemTableView by hand. Its labels are children placed over the
 * header sections of the tick and name columns. The missing-picture label and then the hint flow
 * on after the count. placeLabels recomputes every position. It is connected to header resizes,
 * moves and geometry changes and to horizontal scrolling, and it also runs on resize and after
 * every setter. updateCount runs on each reset of the view model.
 */
#include "gui/app/ItemFooter.h"

#include "core/store/ItemListModel.h"
#include "gui/app/ItemTableView.h"
#include "gui/app/ItemViewModel.h"
#include "gui/widgets/PictureStrip.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>

#include <algorithm>

namespace shopcsv {

ItemFooter::ItemFooter(ItemTableView *view, const QString &nameField, QWidget *parent)
    : QWidget(parent)
    , m_view(view)
    , m_nameField(nameField)
{
    setObjectName(view->objectName() + QStringLiteral("_Footer"));
    // The footer is one default row high plus 4 pixels.
    setFixedHeight(view->verticalHeader()->defaultSectionSize() + 4);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    // A view without a view model (the YA level) gets an empty footer. No labels are made, and
    // every other method returns early while its label pointer is null.
    if (!view->viewModel())
        return;

    m_caption = new QLabel(QStringLiteral("合计:"), this);
    m_caption->setObjectName(QStringLiteral("lblFooterCaption"));
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("lblFooterCount"));
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("lblFooterHint"));
    m_hint->hide();
    m_missing = new QLabel(this);
    m_missing->setObjectName(QStringLiteral("lblFooterMissing"));
    m_missing->setToolTip(QStringLiteral("图片缺失的商品数；“视图 → 勾选缺图商品”勾选它们"));
    // This label stays hidden until setMissingPictures gives a count of zero or more.
    m_missing->hide();
    for (QLabel *label : { m_caption, m_count, m_hint, m_missing })
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    QHeaderView *header = view->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, &ItemFooter::placeLabels);
    connect(header, &QHeaderView::sectionMoved, this, &ItemFooter::placeLabels);
    connect(header, &QHeaderView::geometriesChanged, this, &ItemFooter::placeLabels);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &ItemFooter::placeLabels);
    // The count is refreshed only on model reset, the point at which the list's row totals change.
    connect(view->viewModel(), &QAbstractItemModel::modelReset, this, &ItemFooter::updateCount);
    updateCount();
}

void ItemFooter::updateCount()
{
    const ItemListModel *list = m_view->list();
    // While filtered, the text shows shown rows over the category's rows, for example "12 / 340".
    // Otherwise it shows the plain total, which is 0 without a list.
    if (list && list->isFiltered())
        m_count->setText(
            QString::number(list->totalRows()) + QStringLiteral(" / ") + QString::number(list->categoryRows()));
    else
        m_count->setText(QString::number(list ? list->totalRows() : 0));
    placeLabels();
}

void ItemFooter::setHint(const QString &text)
{
    // Unchanged text skips the relayout.
    if (!m_hint || m_hint->text() == text)
        return;
    m_hint->setText(text);
    m_hint->setToolTip(text);
    placeLabels();
}

void ItemFooter::setMissingPictures(qint64 items)
{
    if (!m_missing)
        return;
    // A negative count leaves the text empty, and placeLabels hides a label with empty text.
    m_missing->setText(items < 0 ? QString() : QStringLiteral("缺图: ") + QString::number(items));
    QPalette colours = palette();
    // Only a positive count gets the MissingPictureText colour. Zero or unknown takes the footer's
    // own palette, which also undoes an earlier colour.
    if (items > 0)
        colours.setColor(m_missing->foregroundRole(), MissingPictureText());
    m_missing->setPalette(colours);
    placeLabels();
}

void ItemFooter::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeLabels();
}

void ItemFooter::placeLabels()
{
    if (!m_caption)
        return;
    place(m_caption, m_view->columnOf(QStringLiteral("选择")));
    place(m_count, m_view->columnOf(m_nameField));
    // The missing pictures, then the note, run from after the count to the end of the line.
    // Not before the line's start when the columns are scrolled out of sight.
    int start = std::max(4,
        m_count->isVisible() ? m_count->x() + m_count->fontMetrics().horizontalAdvance(m_count->text()) + 16
                             : m_caption->geometry().right() + 16);
    // Visibility is set first so that isVisibleTo tests the new state.
    m_missing->setVisible(!m_missing->text().isEmpty());
    if (m_missing->isVisibleTo(this)) {
        const int width = m_missing->fontMetrics().horizontalAdvance(m_missing->text()) + 4;
        m_missing->setGeometry(start, 0, width, height());
        start += width + 16;
    }
    // The hint takes whatever width is left, clamped at 0 so a crowded line gives it no negative
    // width.
    m_hint->setGeometry(start, 0, std::max(0, width() - start - 4), height());
    m_hint->setVisible(!m_hint->text().isEmpty());
}

void ItemFooter::place(QLabel *label, int column)
{
    const QHeaderView *header = m_view->horizontalHeader();
    // A view without that column shows no label for it.
    if (column < 0) {
        label->hide();
        return;
    }
    // The section's viewport position is mapped through global coordinates because the footer and
    // the view's viewport are different widgets. For example, a section at viewport x 150, with
    // the viewport 20 pixels right of the footer's left edge, gives origin x 170. The cell then
    // starts at 173 and is the section width minus 6.
    const QPoint origin
        = mapFromGlobal(m_view->viewport()->mapToGlobal(QPoint(header->sectionViewportPosition(column), 0)));
    const QRect cell(origin.x() + 3, 0, header->sectionSize(column) - 6, height());
    label->setGeometry(cell);
    // Not past the view's own edges when the column is scrolled partly out.
    const QRect visible = QRect(
        mapFromGlobal(m_view->viewport()->mapToGlobal(QPoint(0, 0))).x(), 0, m_view->viewport()->width(), height());
    // A cell that lies wholly outside the viewport's span is hidden.
    label->setVisible(cell.intersects(visible));
}

} // namespace shopcsv
