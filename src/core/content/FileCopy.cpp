#include "content/FileCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <filesystem>
#include <system_error>

namespace shopcsv {

namespace {

// Replaces target by source in one step, so a reader never sees half a file
// and a failure leaves the old target in place.
bool renameOver(const QString &source, const QString &target)
{
    std::error_code failed;
    std::filesystem::rename(QFile(source).filesystemFileName(), QFile(target).filesystemFileName(), failed);
    return !failed;
}

} // namespace

QString ParentFolderOf(const QString &path)
{
    return QFileInfo(path).path();
}

bool CopyReplacing(const QString &source, const QString &target)
{
    if (source.isEmpty() || target.isEmpty() || !QFileInfo(source).isFile())
        return false;
    // QFile::copy writes a temporary file and renames it, but never over an
    // existing file; that case goes through a copy of our own beside the target.
    if (QFile::copy(source, target))
        return true;
    if (!QFileInfo::exists(target))
        return false;
    const QString part
        = target + QStringLiteral(".part-") + QString::number(QRandomGenerator::global()->generate64(), 16);
    if (!QFile::copy(source, part))
        return false;
    if (renameOver(part, target))
        return true;
    QFile::remove(part);
    return false;
}

QString CopyFileForced(const QString &source, const QString &target)
{
    if (target.isEmpty() || !QDir().mkpath(ParentFolderOf(target)))
        return QString();
    return CopyReplacing(source, target) ? target : QString();
}

} // namespace shopcsv
