/*
 * Builds a store error's message: the caller's lead-in while the connection is open, otherwise a
 * fixed open-failure text.
 */
#include "gui/dialogs/StoreFailureText.h"

#include "core/store/TDm.h"

#include <QSqlDatabase>

namespace shopcsv {

QString StoreFailureText(TDm &dm, const QString &leadIn, const QString &error)
{
    if (!dm.Adc().isOpen())
        return QStringLiteral("打开数据库失败，错误信息：") + error
            + QStringLiteral("\r\n请用“系统 → 数据库配置”重新连接数据库。");
    return leadIn + error;
}

} // namespace shopcsv
