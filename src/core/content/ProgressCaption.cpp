#include "content/ProgressCaption.h"

namespace shopcsv {

QString ProgressCaption(TransferDirection direction)
{
    const QString verb = direction == TransferDirection::Import ? QStringLiteral("导入") : QStringLiteral("导出");
    return QStringLiteral("正在") + verb + QStringLiteral("数据") + QStringLiteral("...");
}

} // namespace shopcsv
