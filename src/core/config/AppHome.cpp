#include "core/config/AppHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace shopcsv {

namespace {
QString &homeDir()
{
    static QString dir;
    return dir;
}
} // namespace

QString AppHome::dir()
{
    if (homeDir().isEmpty())
        homeDir() = defaultDir();
    return homeDir();
}

void AppHome::setDir(const QString &dir)
{
    QString clean = QDir::cleanPath(QDir(dir).absolutePath());
    homeDir() = clean;
}

QString AppHome::defaultDir()
{
    return defaultDirFor(QCoreApplication::applicationDirPath());
}

QString AppHome::defaultDirFor(const QString &exeDir)
{
    const QFileInfo info(exeDir);
    // An installed copy (cmake --install, the package) has its files in share/
    // beside bin/, the bash completion in every build. Root may write to
    // /usr/bin, and a user to ~/.local/bin: neither is a place for the data.
    const bool installed = info.fileName() == u"bin"
        && QFileInfo::exists(exeDir + QStringLiteral("/../share/bash-completion/completions/shopcsv-cli"));
    if (!exeDir.isEmpty() && info.isDir() && info.isWritable() && !installed)
        return exeDir;
    QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(data);
    return data;
}

QString AppHome::file(const QString &name)
{
    return QDir::toNativeSeparators(dir() + QLatin1Char('/') + name);
}

QString AppHome::databaseFile()
{
    return file(QStringLiteral("Data2.mdb"));
}

} // namespace shopcsv
