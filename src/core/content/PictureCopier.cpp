/*
 * Copies pictures for one run behind four caches: made folders, resolved real source folders, the
 * result for each source-and-target pair, and, for picture lists, the result for each name per
 * folder pair and direction. Each public copy first makes the target's folder through makeFolder,
 * then goes through copyOnce, which checks the pair cache, an optional source-folder containment
 * check and CopyReplacing. Results, failures included, stay until clear() starts a new run.
 */
#include "core/content/PictureCopier.h"

#include "core/config/PathUtils.h"
#include "core/content/FileCopy.h"
#include "core/content/SafeNames.h"

#include <QDir>
#include <QFileInfo>

namespace shopcsv {

bool PictureCopier::makeFolder(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    // A folder counts as made once mkpath succeeds, and it is not checked again later in the run.
    if (m_folders.contains(folder))
        return true;
    if (!QDir().mkpath(folder))
        return false;
    m_folders.insert(folder);
    return true;
}

void PictureCopier::clear()
{
    m_tried.clear();
    m_listNames.clear();
    m_folders.clear();
    m_realFolders.clear();
}

QString PictureCopier::realFolder(const QString &folder)
{
    const auto known = m_realFolders.constFind(folder);
    if (known != m_realFolders.constEnd())
        return known.value();
    return *m_realFolders.insert(folder, RealFolderPath(folder));
}

// Two pairs share a key only when both hashes collide together.
PictureCopier::PairKey PictureCopier::pairKey(const QString &sourceKey, const QString &target)
{
    // Two independent 64-bit hashes of the pair: FNV-1a and Qt's own.
    quint64 fnv = 14695981039346656037ULL;
    const auto mix = [&fnv](const QString &text) {
        for (const QChar c : text) {
            fnv ^= c.unicode();
            fnv *= 1099511628211ULL;
        }
        fnv ^= 0xFFFFu; // between the two paths: no pair reads like another
        fnv *= 1099511628211ULL;
    };
    mix(sourceKey);
    mix(target);
    // Qt's seeded multi-value hash gives the second half of the key.
    const size_t qt = qHashMulti(0x5eed, sourceKey, target);
    return PairKey { fnv, quint64(qt) };
}

bool PictureCopier::copyOnce(
    const QString &sourceKey, const QString &target, const QString &source, const QString &sourceFolder)
{
    const PairKey key = pairKey(sourceKey, target);
    // A remembered result is returned as it is, so a failed pair is not tried again before
    // clear().
    const auto found = m_tried.constFind(key);
    if (found != m_tried.constEnd())
        return found.value();
    // With no source folder, as for copyFile, the source is not checked for where it resolves.
    const bool copied = (sourceFolder.isEmpty() || ResolvesInsideRealFolder(source, realFolder(sourceFolder)))
        && CopyReplacing(source, target);
    m_tried.insert(key, copied);
    return copied;
}

QString PictureCopier::copyFile(const QString &source, const QString &target)
{
    if (target.isEmpty() || !makeFolder(ParentFolderOf(target)))
        return QString();
    // The source is its own key here.
    return copyOnce(source, target, source) ? target : QString();
}

QString PictureCopier::copyPictureList(
    const QStringList &names, const QString &sourceFolder, const QString &targetFolder, TransferDirection direction)
{
    if (sourceFolder.isEmpty() || !makeFolder(targetFolder))
        return QString();
    const bool importing = direction == TransferDirection::Import;
    const QString targetExtension = importing ? QStringLiteral(".jpg") : QStringLiteral(".tbi");
    // The names this pair of folders saw already, and whether they were
    // copied: a list names the same pictures again and again, and building
    // their paths costs more than looking the name up.
    QHash<QString, bool> &seen
        = m_listNames[sourceFolder + QChar(u'\0') + targetFolder + QChar(importing ? u'i' : u'e')];
    // The pointer points into names, which stays unchanged for the whole loop.
    const QString *lastCopied = nullptr;
    for (const QString &name : names) {
        const auto known = seen.constFind(name);
        if (known != seen.constEnd()) {
            // A name already seen still counts as the latest copy when it was copied before.
            if (known.value())
                lastCopied = &name;
            continue;
        }
        if (!IsSafePictureName(name))
            continue;
        const QString stem = JoinPath(sourceFolder, name);
        const QString target = JoinPath(targetFolder, name) + targetExtension;
        const QString sourceKey = stem + (importing ? QStringLiteral(".tbi") : QStringLiteral(".jpg"));
        QString source = sourceKey;
        // Only an export without a cached result checks for the .jpg; when it is missing, the .gif
        // is copied. The key stays the .jpg path, so later lookups find the cached result either
        // way.
        if (!importing && !m_tried.contains(pairKey(sourceKey, target)) && !QFileInfo(source).isFile())
            source = stem + QStringLiteral(".gif");
        const bool copied = copyOnce(sourceKey, target, source, sourceFolder);
        seen.insert(name, copied);
        if (copied)
            lastCopied = &name;
    }
    // For an export of ["a","b"] where only "a" copies, the result is targetFolder/a.tbi.
    return lastCopied ? JoinPath(targetFolder, *lastCopied) + targetExtension : QString();
}

QString PictureCopier::copyRelative(
    const QString &relativePath, const QString &sourceFolder, const QString &targetFolder)
{
    if (!IsSafeRelativePath(relativePath) || sourceFolder.isEmpty() || targetFolder.isEmpty())
        return QString();
    // Files written on Windows name sub-folders with "\".
    QString path = relativePath;
    // Both separators become the platform's, so "x\\y.jpg" and "x/y.jpg" name the same file.
    path.replace(QLatin1Char('\\'), PathSeparator());
    path.replace(QLatin1Char('/'), PathSeparator());
    const QString source = JoinPath(sourceFolder, path);
    const QString target = JoinPath(targetFolder, path);
    if (!makeFolder(ParentFolderOf(target)))
        return QString();
    return copyOnce(source, target, source, sourceFolder) ? target : QString();
}

} // namespace shopcsv
