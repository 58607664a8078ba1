#include "core/config/PathUtils.h"

#include "core/config/AppHome.h"

#include <QDir>

namespace shopcsv {

namespace {
void makePath(const QString &dir)
{
    // A folder that cannot be made stays missing; the writer finds out.
    QDir().mkpath(dir);
}
} // namespace

QString GetSettingsDir(bool create)
{
    const QString dir = AppHome::file(QStringLiteral("settings"));
    if (create)
        makePath(dir);
    return dir;
}

QString GetSettingsFile(bool create)
{
    return GetSettingsDir(create) + PathSeparator() + QStringLiteral("settings.ini");
}

QString GetSettingsListFile(const QString &fileName, bool create)
{
    return GetSettingsDir(create) + PathSeparator() + fileName;
}

QString ForceDirForFile(const QString &path)
{
    const QString dir = StripExtension(path);
    makePath(dir);
    return dir;
}

QString ForceJoinedDir(const QString &dir, const QString &name)
{
    const QString joined = dir + name;
    makePath(joined);
    return joined;
}

QString FileNameOf(const QString &path)
{
    const qsizetype cut = path.lastIndexOf(PathSeparator());
    return cut < 0 ? path : path.mid(cut + 1);
}

QString DirectoryOf(const QString &path)
{
    const qsizetype cut = path.lastIndexOf(PathSeparator());
    return cut < 0 ? path : path.left(cut + 1);
}

QString StripExtension(const QString &name)
{
    const qsizetype cut = name.lastIndexOf(QLatin1Char('.'));
    return cut < 0 ? name : name.left(cut);
}

QString JoinPath(const QString &dir, const QString &name)
{
    if (dir.isEmpty())
        return name;
    if (dir.endsWith(PathSeparator()))
        return dir + name;
    return dir + PathSeparator() + name;
}

} // namespace shopcsv
