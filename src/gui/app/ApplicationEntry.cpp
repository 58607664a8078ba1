/*
 * Builds and tears down the running program. StartApplication creates the data module, the
 * settings and the main window in that order, registers the dialog makers on the window and runs
 * its creation handler. Any failure becomes a prompt and leaves no window. ParseWindowArguments
 * and AnswerVersionOrHelp register the same option set, so both read the same flags.
 * AnswerVersionOrHelp needs no window and returns an exit status only for version or help.
 * RunningApplication owns the three objects, and its destructor releases the window before the
 * data module.
 */
#include "gui/app/ApplicationEntry.h"

#include "core/config/Messages.h"
#include "core/config/Settings.h"
#include "core/config/VersionInfo.h"
#include "core/store/StoreError.h"
#include "core/store/TDm.h"
#include "gui/app/DialogLaunchers.h"
#include "gui/app/TMainFrm.h"
#include "gui/dialogs/UserPrompts.h"
#include "gui/export/TExportDataFrm.h"
#include "gui/import/TImportDataFrm.h"
#include "gui/store/TSetDBFrm.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QTextStream>

namespace shopcsv {

RunningApplication::RunningApplication() = default;
// Defaulted here, where TDm, Settings and TMainFrm are complete types; the header only
// forward-declares them for its unique_ptr members.
RunningApplication::RunningApplication(RunningApplication &&) noexcept = default;
RunningApplication::~RunningApplication()
{
    // The window uses the data module and the settings: it goes first.
    window.reset();
    // Resetting dm here releases it before settings, which is destroyed only after this body.
    // Without these lines the members would go in reverse declaration order: window, settings,
    // then dm.
    dm.reset();
}

void RegisterDialogs(TMainFrm &window)
{
    DialogFactories &factories = window.dialogFactories();
    // The dialog is parented to the window. Its imported signal makes the window show the imported
    // categories.
    factories.importDialog = [](TMainFrm &w) -> QDialog * {
        auto *dialog = new TImportDataFrm(w.dm(), w.settings(), w.prompts(), &w);
        QObject::connect(dialog, &TImportDataFrm::imported, &w, &TMainFrm::ShowImportedCategories);
        return dialog;
    };
    factories.exportDialog = [](TMainFrm &w) -> QDialog * {
        // With no category selected, selected stays empty, so the export dialog gets no category
        // ID rather than a zero.
        std::optional<qint64> selected;
        if (const TCategory *category = w.SelectedCategory())
            selected = category->ID;
        return new TExportDataFrm(w.dm(), w.settings(), w.prompts(), selected, &w);
    };
    factories.setDbDialog = [](TMainFrm &w) -> QDialog * {
        // The dialog gets a callback that captures the window by reference and runs the window's
        // ConnectionLost.
        return new TSetDBFrm(
            w.dm(), w.settings(), w.prompts(), [&w] { w.ConnectionLost(); }, &w);
    };
}

namespace {

// -reverse and -style are Qt's; -h, -v, --home and --db are ours.
void addWindowOptions(QCommandLineParser &parser)
{
    // Single-dash words such as -home or -help are read as whole long options rather than as
    // clusters of one-letter flags.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(QCommandLineOption(QStringList { QStringLiteral("h"), QStringLiteral("help") }));
    parser.addOption(QCommandLineOption(QStringList { QStringLiteral("v"), QStringLiteral("version") }));
    // --home and --db each take a value, named DIR and TEXT in the help; -h and -v are plain
    // flags.
    parser.addOption(QCommandLineOption(QStringLiteral("home"), QString(), QStringLiteral("DIR")));
    parser.addOption(QCommandLineOption(QStringLiteral("db"), QString(), QStringLiteral("TEXT")));
}

} // namespace

WindowArguments ParseWindowArguments(const QStringList &args)
{
    QCommandLineParser parser;
    addWindowOptions(parser);
    parser.parse(args);
    // An option that was not given yields an empty string. For example, shopcsv --db x.db gives an
    // empty home and the store x.db.
    return { parser.value(QStringLiteral("home")), parser.value(QStringLiteral("db")) };
}

std::optional<int> AnswerVersionOrHelp(const QStringList &args, QTextStream &out)
{
    QCommandLineParser parser;
    addWindowOptions(parser);
    parser.parse(args);
    // Version is tested before help, so shopcsv -v -h prints only the version line; both answers
    // return exit status 0.
    if (parser.isSet(QStringLiteral("version"))) {
        out << VersionLine(QStringLiteral("shopcsv")) << "\n";
        return 0;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        out << "usage: shopcsv [-h | --help] [-v | --version] [--home DIR] [--db TEXT]\n\n"
            << "Opens the window of ShopCsv (" << ProgramName() << "), which moves item listings\n"
            << "between the files of Taobao Assistant 4.x/5.x and Paipai Assistant.\n"
            << "The command line is shopcsv-cli; see shopcsv-cli --help.\n\n"
            << "Options:\n"
            << "  -h, --help     show this usage\n"
            << "  -v, --version  show the version\n"
            << "  --home DIR     the home folder of the store, settings, pictures and descriptions\n"
            << "  --db TEXT      the store for this run instead of Data2.mdb: a database file,\n"
            << "                 a connection string (Provider=PostgreSQL;Host=H;Database=D;User ID=U)\n"
            << "                 or a URI (postgresql://U@H:PORT/D); a server's password comes from\n"
            << "                 PGPASSWORD or ~/.pgpass, or is asked for\n";
        return 0;
    }
    // Any other arguments give no answer, and start-up goes on to open the window.
    return std::nullopt;
}

void SetApplicationIdentity()
{
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/shopcsv.svg")));
    QGuiApplication::setDesktopFileName(QStringLiteral("shopcsv"));
}

RunningApplication StartApplication(UserPrompts &prompts, const QString &driverName, const QString &store)
{
    RunningApplication app;
    // Set before anything can fail, so the identity is in place even when start-up ends with only
    // a prompt.
    SetApplicationIdentity();
    try {
        app.dm = std::make_unique<TDm>(driverName);
        app.settings = std::make_unique<Settings>();
        // The window takes references to dm and settings, so both must be created first.
        app.window = std::make_unique<TMainFrm>(*app.dm, *app.settings, prompts);
        RegisterDialogs(*app.window);
        // A false creation handler drops the window while dm and settings stay in app; the caller
        // sees no window.
        if (!app.window->FormCreate(store))
            app.window.reset();
    } catch (const DatabaseDriverError &e) {
        // Each handler resets the window, so a partly built start-up never returns one, though dm
        // and settings may still be set.
        app.window.reset();
        const QString text = ComposeFatalMessage(
            QStringLiteral("创建主程序窗口失败，软件运行所需的数据库驱动安装错误，错误信息："), e.message());
        // Answering yes opens a help page under SiteBase.
        if (prompts.askYesNo(nullptr, ProgramName(), text))
            prompts.openUrl(QUrl(SiteBase() + QStringLiteral("Grabwick/help/MDACError.asp")));
    } catch (const std::exception &e) {
        app.window.reset();
        // Any other exception gets an information prompt, with e.what() decoded from the local
        // 8-bit encoding.
        prompts.information(nullptr, ProgramName(),
            ComposeRestartMessage(QStringLiteral("创建主程序窗口失败，错误信息："), QString::fromLocal8Bit(e.what())));
    }
    return app;
}

} // namespace shopcsv
