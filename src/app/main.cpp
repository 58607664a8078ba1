#include "app/ApplicationEntry.h"
#include "app/QtTranslations.h"
#include "app/TMainFrm.h"
#include "dialogs/QtUserPrompts.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ShopCsv"));
    QApplication::setOrganizationName(QStringLiteral("ShopCsv"));
    shopcsv::InstallChineseQtTexts(app);

    shopcsv::QtUserPrompts prompts;
    shopcsv::RunningApplication running = shopcsv::StartApplication(prompts);
    if (!running.window)
        return 1;
    running.window->show();
    return QApplication::exec();
}
