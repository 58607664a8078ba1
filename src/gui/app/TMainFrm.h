#pragma once

#include <QMainWindow>
#include <QString>

class QLabel;
class QSystemTrayIcon;
class QMenu;

namespace shopcsv {

class Settings;
class TDm;
class UserPrompts;

// The main window: category tree, item grids and description preview, with
// the tray icon it can hide in.
class TMainFrm : public QMainWindow
{
    Q_OBJECT
public:
    TMainFrm(TDm &dm, Settings &settings, UserPrompts &prompts, QWidget *parent = nullptr);
    ~TMainFrm() override;

    // The creation handler: title, tray icon, database bootstrap, settings load
    // and the category view. False when start-up must end without showing the window.
    bool FormCreate();

    // Fatal stop of start-up when a store operation failed with an error text.
    bool StopOnStoreError(bool ok);
    bool StopOnSettingsError(bool ok);

    // Rebuilds the tree and opens the first category's items.
    virtual void LoadCategoryView();

    void MinimizeToTray();
    void RestoreFromTray();

    TDm &dm() { return m_dm; }
    Settings &settings() { return m_settings; }
    UserPrompts &prompts() { return m_prompts; }
    QSystemTrayIcon *trayIcon() const { return m_tray; }

    // Receives the error text of every store operation that reports one.
    QString LastStoreError;
    // False while the category tree is rebuilt or emptied.
    bool TreeReady = true;

signals:
    // Start-up failed or the tray menu asked to end the program.
    void terminateRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildStatusBar();
    void buildTrayIcon();
    void openSitePage(const QString &relativePath);

    TDm &m_dm;
    Settings &m_settings;
    UserPrompts &m_prompts;
    QSystemTrayIcon *m_tray = nullptr;
    QMenu *m_trayMenu = nullptr;
    QLabel *m_statusLeft = nullptr;
    QLabel *m_statusStart = nullptr;
    QLabel *m_statusRight = nullptr;
    bool m_startShown = false;
};

} // namespace shopcsv
