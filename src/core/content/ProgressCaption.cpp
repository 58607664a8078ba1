#include "core/content/ProgressCaption.h"

namespace shopcsv {

QString ProgressCaption(TransferDirection direction)
{
    // Whole texts: GCC's optimiser warns wrongly about the joined pieces.
    return direction == TransferDirection::Import ? QStringLiteral("正在导入数据...")
                                                  : QStringLiteral("正在导出数据...");
}

} // namespace shopcsv
