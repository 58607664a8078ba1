#pragma once

#include <QString>

namespace shopcsv {

// Copies source to target, creating the target's folder with its parents and
// replacing an existing target. The target path on success, else the empty
// text; nothing is raised. A source that is not a regular file is not copied,
// and an existing target survives a copy that fails.
QString CopyFileForced(const QString &source, const QString &target);

// The copy step alone, for callers that made the folder already: true when
// target now holds a copy of source. When the copy itself fails (not for a
// source that is no regular file), reason, when given, receives the system's text.
bool CopyReplacing(const QString &source, const QString &target, QString *reason = nullptr);

// The folder part of a file path (the file's parent folder).
QString ParentFolderOf(const QString &path);

} // namespace shopcsv
