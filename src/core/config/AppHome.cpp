#include "config/AppHome.h"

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
    const QString exeDir = QCoreApplication::applicationDirPath();
    const QFileInfo info(exeDir);
    if (!exeDir.isEmpty() && info.isDir() && info.isWritable())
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
