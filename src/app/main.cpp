/*
 * Starts the desktop program: version or help is answered before any QApplication exists, the
 * Chinese Qt texts are installed, an optional home folder from the arguments is set, and
 * StartApplication opens the store with the SQLite driver and builds the window. Returns 1 when no
 * window is made, otherwise the event loop's status.
 */
#include "core/config/AppHome.h"
#include "gui/app/ApplicationEntry.h"
#include "gui/app/QtTranslations.h"
#include "gui/app/TMainFrm.h"
#include "gui/dialogs/QtUserPrompts.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    // The arguments are converted by hand because QCoreApplication::arguments is not available
    // before the application object exists.
    QStringList args;
    for (int k = 0; k < argc; ++k)
        args << QString::fromLocal8Bit(argv[k]);
    {
        // The stream sits in its own block, so it is flushed and gone before any return.
        QTextStream out(stdout);
        if (const std::optional<int> status = shopcsv::AnswerVersionOrHelp(args, out))
            return *status;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ShopCsv"));
    QApplication::setOrganizationName(QStringLiteral("ShopCsv"));
    shopcsv::InstallChineseQtTexts(app);

    shopcsv::QtUserPrompts prompts;
    const shopcsv::WindowArguments arguments = shopcsv::ParseWindowArguments(args);
    // The home is made and set before StartApplication, so the store is opened under the chosen
    // folder.
    if (!arguments.home.isEmpty()) {
        QDir().mkpath(arguments.home);
        shopcsv::AppHome::setDir(QDir(arguments.home).absolutePath());
    }
    shopcsv::RunningApplication running
        = shopcsv::StartApplication(prompts, QStringLiteral("QSQLITE"), arguments.store);
    if (!running.window)
        return 1;
    running.window->show();
    return QApplication::exec();
}
