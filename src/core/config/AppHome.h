#pragma once

#include <QString>

namespace shopcsv {

// The folder that holds Data2.mdb, settings, images and desc. It stands for
// "beside the executable": the executable's folder when it is writable (a
// portable copy), else the per-user data folder. The CLI and every test set it.
class AppHome
{
public:
    // The home folder without a trailing separator.
    static QString dir();
    static void setDir(const QString &dir);

    // Chooses the executable's folder or the per-user data folder; needs a
    // QCoreApplication.
    static QString defaultDir();
    // The same for an executable in exeDir: its folder only when it is writable
    // and the program is not installed there (a portable copy).
    static QString defaultDirFor(const QString &exeDir);

    // The home folder followed by name.
    static QString file(const QString &name);

    static QString databaseFile();
};

} // namespace shopcsv
