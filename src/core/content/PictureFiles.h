#pragma once

#include "core/content/TransferDirection.h"

#include <QString>
#include <QStringList>

namespace shopcsv {

// The names of a Taobao picture list (column 新图片): entries "name:d:d:rest"
// separated by ";". One name per entry, in order; a line break inside a name
// splits it, as the names travel one per line.
QStringList PictureNamesOf(const QString &pictureList);

// The names of the entries whose first digit is flag, in order, at most
// `most` of them, as they stand (no split at line breaks).
QStringList PictureNamesWithFlag(const QString &pictureList, QChar flag, qsizetype most);

// PictureCopier::copyPictureList with a copier of its own: each name of the
// list is copied at most once, nothing is remembered afterwards.
QString CopyPictureList(
    const QStringList &names, const QString &sourceFolder, const QString &targetFolder, TransferDirection direction);

// Where the pictures of a CSV file go or come from, as the import and export
// dialogs choose it.
enum class PictureFolderMode : int {
    Same = 0, // a folder beside the file, named like it
    Fix = 1, // "images" beside the file
    Given = 2, // a folder the user names (any other value too)
};

// Same: csvFolder and name joined; without useNameAsIs the name loses its last
// extension and the folder is made with its parents. Fix: csvFolder/images.
// Given: givenFolder.
QString PictureFolderFor(PictureFolderMode mode, const QString &csvFolder, const QString &givenFolder,
    const QString &name, bool useNameAsIs);

} // namespace shopcsv
