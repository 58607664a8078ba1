#include "content/SafeNames.h"

#include <QFileInfo>

namespace shopcsv {

namespace {

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

// One part of a path, already free of separators.
bool isSafePart(QStringView part)
{
    if (part.isEmpty() || part == u"." || part == u"..")
        return false;
    for (QChar c : part) {
        if (c == QLatin1Char(':') || c.isNull())
            return false;
    }
    return true;
}

} // namespace

bool IsSafePictureName(const QString &name)
{
    for (QChar c : name) {
        if (isSeparator(c))
            return false;
    }
    return isSafePart(name);
}

bool IsSafeRelativePath(const QString &path)
{
    if (path.isEmpty())
        return false;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= path.size(); ++i) {
        if (i < path.size() && !isSeparator(path.at(i)))
            continue;
        const QStringView part = QStringView(path).mid(start, i - start);
        // "." is harmless before a separator; an empty part means a leading,
        // trailing or doubled separator.
        const bool innerDot = part == u"." && i < path.size();
        if (!innerDot && !isSafePart(part))
            return false;
        start = i + 1;
    }
    return true;
}

bool IsDescriptionFile(const QString &path)
{
    if (!path.endsWith(QStringLiteral(".htm")) && !path.endsWith(QStringLiteral(".html")))
        return false;
    return QFileInfo(path).isFile();
}

} // namespace shopcsv
