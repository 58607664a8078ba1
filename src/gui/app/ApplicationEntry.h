#pragma once

#include <QString>

#include <memory>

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

// Start-up: the data module, then the main window with its creation handler.
// A failure is shown through prompts and gives no window; the program then ends.
RunningApplication StartApplication(UserPrompts &prompts, const QString &driverName = QStringLiteral("QSQLITE"));

} // namespace shopcsv
