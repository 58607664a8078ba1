/*
 * Builds the stacked grid with one page per GridLevel, each holding a table view with its footer
 * under it. A static table maps each level to its object-name suffix, format, view type and
 * description column. The page index equals the GridLevel value, so view, footer and activeLevel
 * convert by a plain int cast. The order of levels[] and of the lists array must therefore match
 * the enum.
 */
#include "gui/app/ItemGrid.h"

#include "core/store/ItemListModel.h"
#include "core/store/ShopFormat.h"
#include "core/store/TDm.h"
#include "gui/app/ItemFooter.h"
#include "gui/app/ItemGridColumns.h"
#include "gui/app/ItemTableView.h"
#include "gui/app/PictureCellDelegate.h"
#include "gui/widgets/WindowLook.h"

#include <QVBoxLayout>

namespace shopcsv {

namespace {

// One row of the level table: the suffix of the page and view object names, the format, the view
// type and the column shown in the preview.
struct LevelInfo
{
    const char *suffix;
    ShopFormat format;
    int viewType;
    const char16_t *descriptionColumn;
};

// This is indexed by int(GridLevel), so entry i must describe level i.
constexpr LevelInfo levels[] = {
    { "Base", ShopFormat::Common, CommonView, u"商品描述" },
    { "Baby", ShopFormat::Taobao4, TaobaoView, u"宝贝描述" },
    { "PP", ShopFormat::Paipai, PaipaiView, u"商品详情" },
    { "YA", ShopFormat::Youa, 4, u"" },
};

const LevelInfo &levelInfoOf(GridLevel level)
{
    return levels[int(level)];
}

} // namespace

ItemGrid::ItemGrid(TDm &dm, QWidget *parent)
    : QStackedWidget(parent)
{
    setObjectName(QStringLiteral("cxGrid"));
    setFont(SongFont(13));
    // The fourth entry is null, so the YA page gets a view with no list, no model and no columns.
    ItemListModel *lists[] = { dm.AdqBase(), dm.AdqBaby(), dm.AdqPP(), nullptr };
    // There are 4 pages, one per entry of levels.
    for (int i = 0; i < 4; ++i) {
        const LevelInfo &level = levels[i];
        const QString suffix = QString::fromLatin1(level.suffix);
        auto *page = new QWidget(this);
        page->setObjectName(QStringLiteral("cxgrdlvl_") + suffix);
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // Each view is named with the prefix plus the level's suffix, and its footer takes the
        // view's name plus "_Footer".
        auto *table = new ItemTableView(QStringLiteral("cxgrdbtblvw_") + suffix, page);
        if (lists[i])
            table->setList(lists[i], GridColumnsOf(level.format));
        layout->addWidget(table, 1);
        // The footer places its count under the name field of the level's format.
        layout->addWidget(new ItemFooter(table, NameFieldOfKind(level.format), page));
        addWidget(page);
    }
    // Only the Base and PP views get their own selection colours, and only Base moves on with
    // Enter.
    view(GridLevel::Base)->setSelectionColours(QColor(0, 128, 0), Qt::white);
    view(GridLevel::Base)->setEnterMovesToNextCell(true);
    view(GridLevel::PP)->setSelectionColours(QColor(255, 128, 255), Qt::black);
    // The grid starts on the common view.
    setActiveLevel(GridLevel::Base);
}

void ItemGrid::showPictures(ItemPictures &pictures)
{
    // YA is left out because its view has no columns.
    for (GridLevel level : { GridLevel::Base, GridLevel::Baby, GridLevel::PP }) {
        ItemTableView *table = view(level);
        const ShopFormat format = formatOf(level);
        for (const QString &field : PictureColumnsOfKind(format)) {
            const int column = table->columnOf(field);
            // Each single picture column gets a delegate with false as its last argument. The
            // format's picture list column, below, gets true.
            if (column >= 0)
                table->setItemDelegateForColumn(column, new PictureCellDelegate(pictures, format, false, table));
        }
        const QString list = FormatInfo(format).pictureListColumn.toString();
        // An empty picture-list name gives -1, and then no delegate is set.
        if (const int column = list.isEmpty() ? -1 : table->columnOf(list); column >= 0)
            table->setItemDelegateForColumn(column, new PictureCellDelegate(pictures, format, true, table));
    }
}

ItemTableView *ItemGrid::view(GridLevel level) const
{
    QWidget *page = widget(int(level));
    // The table is found among the page's children. An index past the last page gives null.
    return page ? page->findChild<ItemTableView *>() : nullptr;
}

ItemFooter *ItemGrid::footer(GridLevel level) const
{
    QWidget *page = widget(int(level));
    return page ? page->findChild<ItemFooter *>() : nullptr;
}

int ItemGrid::viewTypeOf(GridLevel level)
{
    return levelInfoOf(level).viewType;
}

ShopFormat ItemGrid::formatOf(GridLevel level)
{
    return levelInfoOf(level).format;
}

QString ItemGrid::keyColumnOf(GridLevel level)
{
    return KeyFieldOfKind(levelInfoOf(level).format);
}

QString ItemGrid::descriptionColumnOf(GridLevel level)
{
    // YA's description column is the empty string.
    return QString::fromUtf16(levelInfoOf(level).descriptionColumn);
}

} // namespace shopcsv
