#include "core/config/Messages.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace shopcsv {

namespace {
const QString crlf = QStringLiteral("\r\n");
}

QString ProgramName()
{
    return QStringLiteral("澄岚网店通用CSV数据转换工具");
}

QString TitlePrefix()
{
    return QStringLiteral("澄岚网店通用CSV数据转换工具 V");
}

QString SiteBase()
{
    return QStringLiteral("https://shopcsv.example.org/");
}

QString SupportFooter()
{
    return crlf + crlf + QStringLiteral("ShopCsv 支持页面：") + SiteBase() + QStringLiteral("support") + crlf + crlf
        + QStringLiteral("问题反馈：") + SiteBase() + QStringLiteral("issues");
}

QString ComposeCategoryCaption(const QString &name, const QString &path)
{
    return path.isEmpty() ? name : name + QStringLiteral(" | ") + path;
}

QString VersionText(int version, int beta)
{
    QString text = QStringLiteral("%1.%2").arg(version / 100).arg(version % 100, 2, 10, QLatin1Char('0'));
    if (beta != 0)
        text += QStringLiteral(" Beta") + QString::number(beta);
    return text;
}

QString ComposeTitle()
{
    return TitlePrefix() + VersionText(ProgramVersion, ProgramBeta);
}

QString ComposeFatalMessage(const QString &message, const QString &detail)
{
    return message + crlf + detail + crlf + crlf
        + QStringLiteral("选择“是”：将退出程序，同时可查看该错误的相关解决方法；") + crlf
        + QStringLiteral("选择“否”：将退出程序。") + crlf + crlf
        + QStringLiteral("请尝试我们提供的解决方法处理一下，再重新打开软件，如果仍然无法运行，请联系我们协助解决！")
        + SupportFooter();
}

QString ComposeRestartMessage(const QString &message, const QString &detail)
{
    return message + crlf + detail + crlf + crlf
        + QStringLiteral("请重新打开软件，如果仍然出现该问题，请联系我们协助解决！") + SupportFooter();
}

QString RetryAdvice()
{
    return QStringLiteral("请重试该功能，如果仍然出现该问题，请联系我们协助解决！");
}

QString FileFailureReason(const QString &path, const QString &systemText)
{
    // QFile reports the errno text (qt_error_string), so the common causes
    // are told by that text.
    if (systemText == qt_error_string(ENOSPC))
        return QStringLiteral("磁盘空间不足");
    if (QFileInfo(path).isDir())
        return QStringLiteral("这是一个文件夹");
    if (systemText == qt_error_string(EACCES) || systemText == qt_error_string(EPERM)
        || systemText == qt_error_string(EROFS))
        return QStringLiteral("没有写入权限");
    return systemText;
}

QString PathAndReason(const QString &path, const QString &systemText)
{
    return QDir::toNativeSeparators(path) + QStringLiteral("：") + FileFailureReason(path, systemText);
}

} // namespace shopcsv
