#pragma once

#include <QString>

namespace shopcsv {

// Names and paths read from shop files or the store decide where files are
// read and written; these checks keep them inside the folder they belong to.

// A bare file name: not empty, no "/" or "\", no ":" (drive or stream on
// Windows), no NUL, and not "." or "..".
bool IsSafePictureName(const QString &name);

// A path below some folder: parts separated by "/" or "\", none of them empty,
// "..", or holding ":" or NUL. So no absolute path, no drive, no way up.
bool IsSafeRelativePath(const QString &path);

// A description file that may be copied into the store: a regular file (after
// links) whose name ends in ".htm" or ".html", compared with case, and that
// lies in its own folder after links (ResolvesInside).
bool IsDescriptionFile(const QString &path);

// Whether path, after every link, lies below folder (after its own links): a
// file that is a link, or lies under a linked folder, leading out of the
// folder would bring an outside file in. False for a path that does not exist.
bool ResolvesInside(const QString &path, const QString &folder);
// The same with the folder's real path given (empty: the folder does not exist).
bool ResolvesInsideRealFolder(const QString &path, const QString &realFolder);
// A folder's real path after its links; empty when it does not exist.
QString RealFolderPath(const QString &folder);

} // namespace shopcsv
