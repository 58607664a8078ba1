#include "content/PictureFiles.h"

#include "config/PathUtils.h"
#include "content/PictureCopier.h"

#include <QDir>
#include <QRegularExpression>

namespace shopcsv {

QStringList PictureNamesOf(const QString &pictureList)
{
    static const QRegularExpression entry(QStringLiteral("([^;:]*?):\\d:\\d:"));
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList names;
    QRegularExpressionMatchIterator it = entry.globalMatch(pictureList);
    while (it.hasNext()) {
        const QString name = it.next().captured(1);
        if (name.contains(QLatin1Char('\r')) || name.contains(QLatin1Char('\n')))
            names += name.split(lineBreak);
        else
            names += name;
    }
    return names;
}

QString CopyPictureList(
    const QStringList &names, const QString &sourceFolder, const QString &targetFolder, TransferDirection direction)
{
    PictureCopier copier;
    return copier.copyPictureList(names, sourceFolder, targetFolder, direction);
}

QString PictureFolderFor(
    PictureFolderMode mode, const QString &csvFolder, const QString &givenFolder, const QString &name, bool useNameAsIs)
{
    switch (mode) {
    case PictureFolderMode::Same: {
        if (useNameAsIs)
            return JoinPath(csvFolder, name);
        // Only the name loses its extension: a dot in a folder name ("v1.2")
        // must not cut the folder.
        const QString folder = JoinPath(csvFolder, StripExtension(name));
        QDir().mkpath(folder);
        return folder;
    }
    case PictureFolderMode::Fix:
        return JoinPath(csvFolder, QStringLiteral("images"));
    case PictureFolderMode::Given:
        break;
    }
    return givenFolder;
}

} // namespace shopcsv
