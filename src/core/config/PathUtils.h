#pragma once

#include <QString>

namespace shopcsv {

// The platform's path separator; paths in this program are cut at it only.
inline QChar PathSeparator()
{
#ifdef Q_OS_WIN
    return QLatin1Char('\\');
#else
    return QLatin1Char('/');
#endif
}

// The home folder's "settings" folder; with create set, it is made when missing.
QString GetSettingsDir(bool create);
QString GetSettingsFile(bool create);
// A list file of the settings folder (ImageFilterList.txt and the like).
QString GetSettingsListFile(const QString &fileName, bool create);

// The path without its extension, made as a folder (with its parents).
QString ForceDirForFile(const QString &path);
// dir and name joined as they are, made as a folder (with its parents).
QString ForceJoinedDir(const QString &dir, const QString &name);

// The text after the last separator; the whole path when it has none.
QString FileNameOf(const QString &path);
// The text up to and including the last separator; the whole path when it has none.
QString DirectoryOf(const QString &path);
// The text before the last "."; the whole name when it has none.
QString StripExtension(const QString &name);

// dir and name joined with exactly one separator between them.
QString JoinPath(const QString &dir, const QString &name);

} // namespace shopcsv
