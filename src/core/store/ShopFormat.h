#pragma once

namespace shopcsv {

// The format code of the dialogs and the item-table operations. Values above
// Youa may arrive from settings and behave as Youa unless a mapping says otherwise.
enum class ShopFormat : int {
    Common = 0, // BaseData, the hub every item has a row in
    Taobao4 = 1, // BabyData
    Taobao5 = 2, // BabyNewData, the staging table of a Taobao 5 import or export
    Paipai = 3, // PPData
    Youa = 4, // YaData
};

// The number stored in a category's tID: which grid view shows it.
enum ViewType : int {
    CommonView = 1,
    TaobaoView = 2,
    PaipaiView = 3,
    // any other value: the Youa view
};

} // namespace shopcsv
