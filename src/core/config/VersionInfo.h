#pragma once

#include <QString>

namespace shopcsv {

// The build's own version: the source tree's commit, or what the packager set.
QString BuildVersion();

// What --version prints: the program, the system's version and the build's.
QString VersionLine(const QString &program);

} // namespace shopcsv
