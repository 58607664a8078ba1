#include "app/ApplicationEntry.h"

#include "app/DialogLaunchers.h"
#include "app/TMainFrm.h"
#include "config/Messages.h"
#include "config/Settings.h"
#include "dialogs/UserPrompts.h"
#include "export/TExportDataFrm.h"
#include "import/TImportDataFrm.h"
#include "store/StoreError.h"
#include "store/TDm.h"
#include "store/TSetDBFrm.h"

namespace shopcsv {

RunningApplication::RunningApplication() = default;
RunningApplication::RunningApplication(RunningApplication &&) noexcept = default;
RunningApplication::~RunningApplication()
{
    // The window uses the data module and the settings: it goes first.
    window.reset();
    dm.reset();
}

void RegisterDialogs(TMainFrm &window)
{
    DialogFactories &factories = window.dialogFactories();
    factories.importDialog = [](TMainFrm &w) -> QDialog * { return new TImportDataFrm(w); };
    factories.exportDialog = &TExportDataFrm::Create;
    factories.setDbDialog = [](TMainFrm &w) -> QDialog * {
        return new TSetDBFrm(w.dm(), w.settings(), w.prompts(), [&w] { w.ConnectionLost(); }, &w);
    };
}

RunningApplication StartApplication(UserPrompts &prompts, const QString &driverName)
{
    RunningApplication app;
    try {
        app.dm = std::make_unique<TDm>(driverName);
        app.settings = std::make_unique<Settings>();
        app.window = std::make_unique<TMainFrm>(*app.dm, *app.settings, prompts);
        RegisterDialogs(*app.window);
        if (!app.window->FormCreate())
            app.window.reset();
    } catch (const DatabaseDriverError &e) {
        app.window.reset();
        const QString text = ComposeFatalMessage(
            QStringLiteral("创建主程序窗口失败，软件运行所需的数据库驱动安装错误，错误信息："), e.message());
        if (prompts.askYesNo(nullptr, ProgramName(), text))
            prompts.openUrl(QUrl(SiteBase() + QStringLiteral("Grabwick/help/MDACError.asp")));
    } catch (const std::exception &e) {
        app.window.reset();
        prompts.information(nullptr, ProgramName(),
                            ComposeRestartMessage(QStringLiteral("创建主程序窗口失败，错误信息："),
                                                  QString::fromLocal8Bit(e.what())));
    }
    return app;
}

} // namespace shopcsv
