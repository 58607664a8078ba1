#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QTextStream;

namespace shopcsv {

class Settings;
class TDm;
class TMainFrm;
class UserPrompts;

// What start-up makes and the message loop then runs on.
struct RunningApplication
{
    std::unique_ptr<TDm> dm;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<TMainFrm> window;

    RunningApplication();
    RunningApplication(RunningApplication &&) noexcept;
    ~RunningApplication();
};

// Registers the makers of the dialogs the window opens on demand.
void RegisterDialogs(TMainFrm &window);

// shopcsv --version and --help: the text and the exit status, answered before
// the window (and a display) is needed. Other arguments are Qt's own.
std::optional<int> AnswerVersionOrHelp(const QStringList &args, QTextStream &out);
// shopcsv --home DIR --db TEXT: the home folder and the store for this run;
// empty for the default home and its Data2.mdb.
struct WindowArguments
{
    QString home;
    QString store;
};
WindowArguments ParseWindowArguments(const QStringList &args);

// The program's icon on the application (title bar, tray and task bar) and the
// name of its desktop file.
void SetApplicationIdentity();

// Start-up: the data module, then the main window with its creation handler.
// A failure is shown through prompts and gives no window; the program then ends.
// store: a connection text opened instead of Data2.mdb (shopcsv --db).
RunningApplication StartApplication(
    UserPrompts &prompts, const QString &driverName = QStringLiteral("QSQLITE"), const QString &store = QString());

} // namespace shopcsv
