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
// links) whose name ends in ".htm" or ".html", compared with case.
bool IsDescriptionFile(const QString &path);

} // namespace shopcsv
