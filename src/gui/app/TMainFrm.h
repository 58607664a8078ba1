#pragma once

#include "core/store/ShopFormat.h"

#include <QMainWindow>
#include <QString>
#include <QSystemTrayIcon>

#include <exception>
#include <functional>
#include <memory>

class QDateTime;
class QLabel;
class QLineEdit;
class QMenu;

namespace shopcsv {

class BrowseCommands;
class CategoryCommands;
class CategoryTreeWidget;
class CommandTable;
class DescriptionPreview;
class DialogLaunchers;
class ItemCommands;
class ItemGrid;
class ItemPictures;
class ItemTableView;
class PictureStrip;
class Settings;
class TDm;
class TrayBalloon;
class UserPrompts;
enum class GridLevel : int;
struct DialogFactories;
struct TCategory;

// The main window: the category tree on the left, the grid of the selected
// category's items on the right with a filter by name above it and the
// preview of the focused item's pictures and description below it, the
// commands in menus and toolbars, and the tray icon it can hide in.
class TMainFrm : public QMainWindow
{
    Q_OBJECT
public:
    TMainFrm(TDm &dm, Settings &settings, UserPrompts &prompts, QWidget *parent = nullptr);
    ~TMainFrm() override;

    // The creation handler: title, tray icon, database bootstrap, settings load
    // and the category view. False when start-up must end without showing the window.
    // store, when given, is a connection text opened instead of Data2.mdb for this run.
    bool FormCreate(const QString &store = QString());

    // Rebuilds the tree, selects the first top-level category and opens its
    // items. A failure is shown; the window stays usable.
    virtual void LoadCategoryView();

    // The connection closed under the window (a failed reconnect): its tree
    // and lists belonged to it and are emptied.
    void ConnectionLost();
    // An import filled these categories: the tree is read again and the first
    // of them selected. A failure is shown; the window stays usable.
    void ShowImportedCategories(const QList<qint64> &categories);

    void MinimizeToTray();
    void RestoreFromTray();

    // Opens SiteBase followed by the path in the browser.
    void OpenSitePage(const QString &relativePath);
    void OpenImportDialog(ShopFormat format);
    void OpenExportDialog();
    // Where the dialogs of import, export and the database settings register their makers.
    DialogFactories &dialogFactories();

    TDm &dm() { return m_dm; }
    Settings &settings() { return m_settings; }
    UserPrompts &prompts() { return m_prompts; }
    QSystemTrayIcon *trayIcon() const { return m_tray; }
    TrayBalloon *trayBalloon() const { return m_balloon; }

    CategoryTreeWidget *tvwCat() const { return m_tree; }
    ItemGrid *cxGrid() const { return m_grid; }
    DescriptionPreview *WebBrowser() const { return m_preview; }
    // The focused item's main pictures, beside the description.
    PictureStrip *pictureStrip() const { return m_strip; }
    // The filter by item name above the grid (edtFilter).
    QLineEdit *filterField() const { return m_filter; }
    ItemPictures &itemPictures() { return *m_pictures; }
    // The view of the grid's active level; every item command works on it.
    ItemTableView *ActiveItemView() const;
    // The record of the tree's selected node, or nullptr.
    TCategory *SelectedCategory() const;

    ItemCommands &itemCommands() { return *m_items; }
    CategoryCommands &categoryCommands() { return *m_categories; }
    BrowseCommands &browseCommands() { return *m_browse; }
    CommandTable &commands() { return *m_commands; }

    // Runs a command handler; an exception it lets through is shown with its
    // message after the lead-in, and the window goes on.
    void RunGuarded(const std::function<void()> &handler, const QString &leadIn = QString());
    static QString ExceptionText(const std::exception &e);
    // The middle panel's text: "启动时间：" and the time, the same on every desktop.
    static QString StartTimeText(const QDateTime &time);

    // How the window learns whether the desktop has a notification area for
    // the tray icon (the system's answer unless set).
    void setTrayAvailable(std::function<bool()> available) { m_trayAvailable = std::move(available); }
    // The error text of the last store operation that reported one.
    const QString &lastStoreError() const { return m_lastStoreError; }

signals:
    // Start-up failed or the tray menu asked to end the program.
    void terminateRequested();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Fatal stop of start-up when a store operation failed with an error text.
    bool StopOnStoreError(bool ok);
    bool StopOnSettingsError(bool ok);
    bool trayAvailable() const { return m_trayAvailable && m_trayAvailable(); }

    void buildLayout();
    void closeItemLists();
    void buildStatusBar();
    void buildTrayIcon();
    void bindCommands();
    void bindViews();
    // The tree's selection changed: open the items of the newly selected category.
    void tvwCatChange();
    // A list's current row moved: preview its pictures and description when
    // the selected category is shown in that level's format.
    void focusedRowChanged(GridLevel level, int row);
    void clearPreview();
    // The filter's text narrows the shown view's list.
    void applyFilter();
    // A list read its category's rows: the count of its items that lack a
    // picture is made again (at once for the shown view, else when it is shown).
    void categoryRowsRead(GridLevel level);
    void countMissingPictures();
    void forgetMissingPictures();
    // An empty list of a format whose rows the browse command can still build
    // says so in its footer.
    void updateFooterHints();

    TDm &m_dm;
    Settings &m_settings;
    UserPrompts &m_prompts;
    QSystemTrayIcon *m_tray = nullptr;
    QMenu *m_trayMenu = nullptr;
    TrayBalloon *m_balloon = nullptr;
    QLabel *m_statusLeft = nullptr;
    QLabel *m_statusStart = nullptr;
    QLabel *m_statusRight = nullptr;
    bool m_startShown = false;
    std::function<bool()> m_trayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    QString m_lastStoreError;
    // False while the category tree is rebuilt or emptied.
    bool m_treeReady = true;

    CategoryTreeWidget *m_tree = nullptr;
    ItemGrid *m_grid = nullptr;
    DescriptionPreview *m_preview = nullptr;
    PictureStrip *m_strip = nullptr;
    QLineEdit *m_filter = nullptr;
    std::unique_ptr<ItemPictures> m_pictures;
    // Per level (Base, Baby, PP): whether its footer's missing-picture count is current.
    bool m_missingCounted[3] = { false, false, false };
    std::unique_ptr<CommandTable> m_commands;
    std::unique_ptr<ItemCommands> m_items;
    std::unique_ptr<BrowseCommands> m_browse;
    std::unique_ptr<CategoryCommands> m_categories;
    std::unique_ptr<DialogLaunchers> m_dialogs;
};

} // namespace shopcsv
