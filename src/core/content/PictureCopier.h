#pragma once

#include "core/content/TransferDirection.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace shopcsv {

// Copies pictures for one import or export run. A shop file or a job list
// names the same picture many times; each pair of source and target is tried
// once per copier, and each target folder is made once. Names are checked
// with the rules of SafeNames: a name that would leave its folder, or a file
// that is a link (or lies under a linked folder) leading out of its source
// folder, is passed over like a missing picture. Copies replace an existing
// target, which survives a copy that fails.
class PictureCopier
{
public:
    // source to target (CopyFileForced, remembered); target on success, else empty.
    QString copyFile(const QString &source, const QString &target);

    // The pictures of a Taobao picture list. Import: name.tbi in sourceFolder
    // to name.jpg in targetFolder. Export: name.jpg in sourceFolder, or
    // name.gif when there is no .jpg, to name.tbi in targetFolder. The target
    // folder is made first; when it cannot be made nothing is copied. The
    // result is the target of the last copy that succeeded, else empty. An
    // empty folder copies nothing (it would name the working folder).
    QString copyPictureList(const QStringList &names, const QString &sourceFolder, const QString &targetFolder,
        TransferDirection direction);

    // A Paipai picture: relativePath below sourceFolder to the same place below
    // targetFolder, sub-folders included ("/" or "\" both separate them).
    // Target on success, else empty.
    QString copyRelative(const QString &relativePath, const QString &sourceFolder, const QString &targetFolder);

    // Makes folder with its parents, once per copier; true when it exists.
    bool makeFolder(const QString &folder);

    // Forgets what was copied and made (another run begins).
    void clear();

private:
    // A pair of source and target as 128 bits: a run over many items keeps one
    // entry per copy, so the paths themselves are not kept.
    struct PairKey
    {
        quint64 first = 0;
        quint64 second = 0;
        friend bool operator==(const PairKey &a, const PairKey &b)
        {
            return a.first == b.first && a.second == b.second;
        }
        friend size_t qHash(const PairKey &key, size_t seed = 0) noexcept { return size_t(key.first) ^ seed; }
    };
    static PairKey pairKey(const QString &sourceKey, const QString &target);

    // Tries source -> target unless the pair was tried before; sourceKey stands
    // for the source when it is only resolved on the first try. With a source
    // folder, a source that resolves outside it is not copied.
    bool copyOnce(const QString &sourceKey, const QString &target, const QString &source,
        const QString &sourceFolder = QString());
    // The real path of a source folder, looked up once.
    QString realFolder(const QString &folder);

    QHash<PairKey, bool> m_tried; // copied or not
    // copyPictureList's names by folders and direction -> copied
    QHash<QString, QHash<QString, bool>> m_listNames;
    QSet<QString> m_folders;
    QHash<QString, QString> m_realFolders;
};

} // namespace shopcsv
