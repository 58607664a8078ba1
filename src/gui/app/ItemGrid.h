#pragma once

#include "core/store/ShopFormat.h"

#include <QStackedWidget>

namespace shopcsv {

class ItemFooter;
class ItemPictures;
class ItemTableView;
class TDm;

// The levels of the grid, in order.
enum class GridLevel : int {
    Base = 0, // cxgrdlvl_Base, the common view
    Baby = 1, // cxgrdlvl_Baby, the Taobao view
    PP = 2, // cxgrdlvl_PP, the Paipai view
    YA = 3, // cxgrdlvl_YA, the Youa view: no list, no columns
};

// The grid cxGrid: one page per level, each a table view over one of the
// data module's item lists with its footer line under it. Only the browse
// commands change the active level.
class ItemGrid final : public QStackedWidget
{
    Q_OBJECT
public:
    explicit ItemGrid(TDm &dm, QWidget *parent = nullptr);

    ItemTableView *view(GridLevel level) const;
    ItemFooter *footer(GridLevel level) const;
    GridLevel activeLevel() const { return GridLevel(currentIndex()); }
    void setActiveLevel(GridLevel level) { setCurrentIndex(int(level)); }
    ItemTableView *activeView() const { return view(activeLevel()); }
    // Marks the cells that name a missing picture and shows thumbnails over
    // the picture cells of every view.
    void showPictures(ItemPictures &pictures);

    // The view type (a category's tID) shown by a level, its format, the
    // column that identifies its rows and the column the preview shows.
    static int viewTypeOf(GridLevel level);
    static ShopFormat formatOf(GridLevel level);
    static QString keyColumnOf(GridLevel level);
    static QString descriptionColumnOf(GridLevel level);
};

} // namespace shopcsv
