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
    // The copy goes to a file beside the target that is then renamed over it.
    // Not QFile::copy: it flushes every copy to the disk, which made an
    // import of a few thousand pictures wait seconds for the disk, and it
    // never replaces an existing target.
    const QString part
        = target + QStringLiteral(".part-") + QString::number(QRandomGenerator::global()->generate64(), 16);
    std::error_code failed;
    std::filesystem::copy_file(QFile(source).filesystemFileName(), QFile(part).filesystemFileName(),
                               std::filesystem::copy_options::overwrite_existing, failed);
    if (!failed && renameOver(part, target))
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
