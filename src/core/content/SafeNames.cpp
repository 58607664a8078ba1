/*
 * Checks names and paths taken from shop files or the store before they decide where files are
 * read or written. The two text checks share isSafePart, which refuses an empty part, ".", "..",
 * and any part holding ':' or NUL. The file system checks resolve links with
 * QFileInfo::canonicalFilePath and compare the result with the folder's own canonical path.
 * ResolvesInside is RealFolderPath followed by ResolvesInsideRealFolder, so a caller testing many
 * paths against one folder can resolve that folder once.
 */
#include "core/content/SafeNames.h"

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
    // The loop runs one step past the end so that i == size closes the last part: "a/./b" gives
    // the parts a, "." (inner, allowed) and b, while "a/." ends in a trailing "." and is refused.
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
    const QFileInfo info(path);
    return info.isFile() && ResolvesInside(path, info.path());
}

QString RealFolderPath(const QString &folder)
{
    const QFileInfo info(folder);
    return info.isDir() ? info.canonicalFilePath() : QString();
}

bool ResolvesInsideRealFolder(const QString &path, const QString &realFolder)
{
    if (realFolder.isEmpty())
        return false;
    const QString real = QFileInfo(path).canonicalFilePath();
#ifdef Q_OS_WIN
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    // The root folder ends in "/" already.
    const QString prefix = realFolder.endsWith(QLatin1Char('/')) ? realFolder : realFolder + QLatin1Char('/');
    // The length must be strictly greater, so the folder itself does not count as inside; a
    // missing path has an empty canonical path and fails here too.
    return real.size() > prefix.size() && real.startsWith(prefix, cs);
}

bool ResolvesInside(const QString &path, const QString &folder)
{
    return ResolvesInsideRealFolder(path, RealFolderPath(folder));
}

} // namespace shopcsv
