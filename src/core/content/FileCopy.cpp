#include "core/content/FileCopy.h"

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

// Copies source into a file that must not exist yet; nothing stays of a copy
// that fails, and reason receives the system's text.
bool copyToNewFile(const QString &source, const QString &target, QString *reason)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        *reason = in.errorString();
        return false;
    }
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        *reason = out.errorString();
        return false;
    }
    char buffer[64 * 1024];
    bool ok = true;
    for (;;) {
        const qint64 got = in.read(buffer, sizeof buffer);
        if (got <= 0) {
            ok = got == 0;
            if (!ok)
                *reason = in.errorString();
            break;
        }
        if (out.write(buffer, got) != got) {
            ok = false;
            *reason = out.errorString();
            break;
        }
    }
    out.close();
    if (ok && out.error() != QFileDevice::NoError) {
        ok = false;
        *reason = out.errorString();
    }
    if (!ok)
        out.remove();
    return ok;
}

} // namespace

QString ParentFolderOf(const QString &path)
{
    return QFileInfo(path).path();
}

bool CopyReplacing(const QString &source, const QString &target, QString *reason)
{
    QString ignored;
    if (!reason)
        reason = &ignored;
    if (source.isEmpty() || target.isEmpty() || !QFileInfo(source).isFile())
        return false;
    // QFile::copy syncs every copy to the disk, which costs far more than the
    // copy of a picture or a description itself: a run copies thousands.
    if (copyToNewFile(source, target, reason))
        return true;
    if (!QFileInfo::exists(target))
        return false;
    // An existing target is replaced in one step by a copy beside it.
    const QString part
        = target + QStringLiteral(".part-") + QString::number(QRandomGenerator::global()->generate64(), 16);
    if (!copyToNewFile(source, part, reason))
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
