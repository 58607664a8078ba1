/*
 * Finds Qt's Chinese base translation, either in Qt's translations folder or in a translations
 * folder beside the executable, and installs it on the application.
 */
#include "gui/app/QtTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace shopcsv {

QString ChineseQtTextsFile()
{
    const QString name = QStringLiteral("qtbase_zh_CN.qm");
    const QStringList folders = { QLibraryInfo::path(QLibraryInfo::TranslationsPath),
        QCoreApplication::applicationDirPath() + QStringLiteral("/translations") };
    for (const QString &folder : folders) {
        const QString file = QDir(folder).filePath(name);
        // The first folder that holds the file wins, so Qt's own copy comes before the portable
        // one.
        if (QFileInfo(file).isFile())
            return file;
    }
    return QString();
}

bool InstallChineseQtTexts(QCoreApplication &app)
{
    const QString file = ChineseQtTextsFile();
    if (file.isEmpty())
        return false;
    // Parented to the app so it lives as long as the application; it is deleted at once if loading
    // fails.
    auto *translator = new QTranslator(&app);
    if (!translator->load(file)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace shopcsv
