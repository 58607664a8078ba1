/*
 * The main window holds a category tree on the left and, on the right, the item grid with a name
 * filter above a description preview; a status bar with three panels runs along the bottom.
 * Commands are bound by action name in a CommandTable and run through RunGuarded, which turns any
 * std::exception into an error box. FormCreate must run after construction: it builds the tray
 * icon, opens or connects the store, loads the settings and then fills the tree. Choosing a
 * category opens the item lists. Each list's current-row signal then feeds the preview, and a
 * fresh read of a list's category rows starts the missing-picture count for the visible level.
 */
#include "gui/app/TMainFrm.h"

#include "core/config/AppHome.h"
#include "core/config/Messages.h"
#include "core/config/Settings.h"
#include "core/store/DatabaseBootstrap.h"
#include "core/store/ItemListModel.h"
#include "core/store/ItemOperations.h"
#include "core/store/StoreError.h"
#include "core/store/TDm.h"
#include "gui/app/BrowseCommands.h"
#include "gui/app/CategoryCommands.h"
#include "gui/app/CommandTable.h"
#include "gui/app/DescriptionPreview.h"
#include "gui/app/DialogLaunchers.h"
#include "gui/app/ItemCommands.h"
#include "gui/app/ItemFooter.h"
#include "gui/app/ItemGrid.h"
#include "gui/app/ItemPictures.h"
#include "gui/app/ItemTableView.h"
#include "gui/app/TrayBalloon.h"
#include "gui/dialogs/StoreFailureText.h"
#include "gui/dialogs/UserPrompts.h"
#include "gui/widgets/CategoryTreeRoutines.h"
#include "gui/widgets/CategoryTreeWidget.h"
#include "gui/widgets/PictureStrip.h"
#include "gui/widgets/WindowLook.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace shopcsv {

TMainFrm::TMainFrm(TDm &dm, Settings &settings, UserPrompts &prompts, QWidget *parent)
    : QMainWindow(parent)
    , m_dm(dm)
    , m_settings(settings)
    , m_prompts(prompts)
{
    setObjectName(QStringLiteral("MainFrm"));
    // The window is centred on the primary screen's free area; centring is skipped when there is
    // no primary screen.
    setFont(SongFont(16));
    resize(1000, 700);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Every command runs through RunGuarded with the default lead-in, so a thrown error shows as a
    // message instead of escaping the handler.
    m_commands
        = std::make_unique<CommandTable>(*this, [this](const std::function<void()> &handler) { RunGuarded(handler); });
    // The item and browse commands report a failed store operation here; it is not shown.
    const auto storeFailed = [this](const QString &error) { m_lastStoreError = error; };
    // Order matters: the browse and category commands take the item commands, so m_items must
    // exist first.
    m_items = std::make_unique<ItemCommands>(*this, storeFailed);
    m_browse = std::make_unique<BrowseCommands>(*this, *m_items, storeFailed);
    m_categories = std::make_unique<CategoryCommands>(*this, *m_items);
    m_dialogs = std::make_unique<DialogLaunchers>(*this);
    m_pictures = std::make_unique<ItemPictures>();
    // The layout comes before the bindings, because buildLayout creates the tree, grid, filter and
    // strip that bindViews connects.
    buildLayout();
    buildStatusBar();
    bindCommands();
    bindViews();
}

TMainFrm::~TMainFrm()
{
    // Nothing reaches the handlers while the window's parts go.
    m_tree->disconnect(this);
    for (ItemListModel *list : { m_dm.AdqBase(), m_dm.AdqBaby(), m_dm.AdqPP() })
        list->disconnect(this);
    m_pictures->disconnect(this);
}

void TMainFrm::buildLayout()
{
    auto *left = new QWidget;
    left->setObjectName(QStringLiteral("pnlCategory"));
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    leftLayout->addWidget(m_commands->categoryBar());
    m_tree = new CategoryTreeWidget(left);
    leftLayout->addWidget(m_tree, 1);

    m_grid = new ItemGrid(m_dm);
    // The grid gets the same ItemPictures that the preview strip and the missing-picture count
    // use.
    m_grid->showPictures(*m_pictures);
    auto *gridPanel = new QWidget;
    gridPanel->setObjectName(QStringLiteral("pnlGrid"));
    auto *gridLayout = new QVBoxLayout(gridPanel);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(2);
    m_filter = new QLineEdit(gridPanel);
    m_filter->setObjectName(QStringLiteral("edtFilter"));
    m_filter->setPlaceholderText(QStringLiteral("筛选商品名称…"));
    m_filter->setToolTip(QStringLiteral("筛选商品名称 (Ctrl+F)"));
    m_filter->setClearButtonEnabled(true);
    m_filter->setMaximumWidth(320);
    // Escape clears the filter only while the filter has focus. Clearing raises textChanged, which
    // applies the empty filter again.
    auto *clearFilter = new QShortcut(QKeySequence(Qt::Key_Escape), m_filter, m_filter, &QLineEdit::clear);
    clearFilter->setContext(Qt::WidgetShortcut);
    gridLayout->addWidget(m_filter);
    gridLayout->addWidget(m_grid, 1);

    auto *descBox = new QGroupBox(QStringLiteral("宝贝描述"));
    descBox->setObjectName(QStringLiteral("grpDesc"));
    auto *descLayout = new QHBoxLayout(descBox);
    descLayout->setContentsMargins(2, 2, 2, 2);
    m_strip = new PictureStrip(m_pictures->thumbnails(), 96, descBox);
    m_preview = new DescriptionPreview(descBox);
    descLayout->addWidget(m_strip);
    descLayout->addWidget(m_preview, 1);

    auto *right = new QSplitter(Qt::Vertical);
    right->setObjectName(QStringLiteral("splPreview"));
    right->setHandleWidth(8);
    right->setChildrenCollapsible(false);
    right->addWidget(gridPanel);
    right->addWidget(descBox);
    right->setStretchFactor(0, 1);
    right->setStretchFactor(1, 0);
    // Initial heights are 400 for the grid and 161 for the description. With the stretch factors
    // above, only the grid grows with the window.
    right->setSizes({ 400, 161 });

    auto *split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("splTree"));
    split->setHandleWidth(8);
    split->setChildrenCollapsible(false);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    // The tree keeps its width when the window widens, and the right side takes the rest.
    split->setSizes({ 146, 846 });
    setCentralWidget(split);
}

void TMainFrm::bindCommands()
{
    CommandTable &c = *m_commands;
    // Handlers are keyed by action object name. Both exit names close the window, so closeEvent
    // runs, unlike the tray's quit.
    c.bind(QStringLiteral("ActSetDb"), [this] { m_dialogs->OpenSetDbDialog(); });
    c.bind(QStringLiteral("ActSysExit"), [this] { close(); });
    c.bind(QStringLiteral("actExit"), [this] { close(); });
    c.bind(QStringLiteral("actMini"), [this] { MinimizeToTray(); });
    c.bind(QStringLiteral("actImportTB"), [this] { OpenImportDialog(ShopFormat::Taobao4); });
    c.bind(QStringLiteral("actImportPP"), [this] { OpenImportDialog(ShopFormat::Paipai); });
    c.bind(QStringLiteral("actImportYA"), [this] { OpenImportDialog(ShopFormat::Youa); });
    c.bind(QStringLiteral("actExportDat"), [this] { OpenExportDialog(); });

    c.bind(QStringLiteral("actRefreshData"), [this] { m_items->Refresh(); });
    c.bind(QStringLiteral("actDeleteItems"), [this] { m_items->DeleteSelected(); });
    c.bind(QStringLiteral("actSelectAll"), [this] { m_items->SelectAll(); });
    c.bind(QStringLiteral("actCheck"), [this] { m_items->SetTicks(TickMode::Tick); });
    c.bind(QStringLiteral("actRevCheck"), [this] { m_items->SetTicks(TickMode::Reverse); });
    c.bind(QStringLiteral("actCanCheck"), [this] { m_items->SetTicks(TickMode::Untick); });
    c.bind(QStringLiteral("actCanAllCheck"), [this] { m_items->UntickCategory(); });
    c.bind(QStringLiteral("actCheckMissingPictures"), [this] { m_items->TickMissingPictures(); });
    c.bind(QStringLiteral("actFilterItems"), [this] {
        m_filter->setFocus(Qt::ShortcutFocusReason);
        m_filter->selectAll();
    });

    // Each browse command pairs a shop format with the view and the grid level that show it.
    c.bind(QStringLiteral("actBrowseTB"),
        [this] { m_browse->BrowseAs(ShopFormat::Taobao4, TaobaoView, GridLevel::Baby); });
    c.bind(
        QStringLiteral("actBrowsePP"), [this] { m_browse->BrowseAs(ShopFormat::Paipai, PaipaiView, GridLevel::PP); });
    c.bind(QStringLiteral("actBrowseBase"),
        [this] { m_browse->BrowseAs(ShopFormat::Common, CommonView, GridLevel::Base); });

    c.bind(QStringLiteral("ActHelp"), [this] { OpenSitePage(QStringLiteral("Velmora/help/Velmora_help.asp")); });
    c.bind(QStringLiteral("ActUpdate"), [this] { OpenSitePage(QStringLiteral("Velmora/help/Velmora_update.asp")); });
    c.bind(QStringLiteral("ActWebsite"), [this] { OpenSitePage(QString()); });
    c.bind(QStringLiteral("ActAbout"), [this] { OpenSitePage(QStringLiteral("Velmora/help/Velmora_about.asp")); });

    c.bind(QStringLiteral("actCatAdd"), [this] { m_categories->Add(); });
    c.bind(QStringLiteral("ActCatEdit"), [this] { m_categories->Rename(); });
    c.bind(QStringLiteral("ActCatChild"), [this] { m_categories->AddChild(); });
    c.bind(QStringLiteral("ActCatCopy"), [this] { m_categories->Copy(); });
    // Delete and Clear run under a second, nested guard with their own lead-in, so their errors
    // are worded for the category step and the outer guard sees nothing.
    c.bind(QStringLiteral("ActCatDel"),
        [this] { RunGuarded([this] { m_categories->Delete(); }, QStringLiteral("删除数据分类失败，原因：")); });
    c.bind(QStringLiteral("ActCatClear"),
        [this] { RunGuarded([this] { m_categories->Clear(); }, QStringLiteral("清空数据失败，原因：")); });
}

void TMainFrm::bindViews()
{
    // Switching the visible level refreshes the hints, applies the filter to the newly shown list
    // and counts that list's missing pictures if they are not counted yet.
    connect(m_grid, &QStackedWidget::currentChanged, this, &TMainFrm::updateFooterHints);
    connect(m_grid, &QStackedWidget::currentChanged, this, [this] {
        RunGuarded([this] { applyFilter(); });
        countMissingPictures();
    });
    // Each keystroke applies the filter again to the visible list.
    connect(m_filter, &QLineEdit::textChanged, this, [this] { RunGuarded([this] { applyFilter(); }); });
    connect(m_strip, &PictureStrip::pictureActivated, this,
        [this](const QString &file) { m_prompts.openUrl(QUrl::fromLocalFile(file)); });
    // A negative count marks the level as not counted, so the next visit counts it again.
    connect(m_pictures.get(), &ItemPictures::counted, this, [this](int level, qint64 items) {
        m_grid->footer(GridLevel(level))->setMissingPictures(items);
        m_missingCounted[level] = items >= 0;
    });
    // Errors from opening a category's lists get the open-data lead-in.
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
        [this] { RunGuarded([this] { tvwCatChange(); }, QStringLiteral("打开界面数据失败，原因：")); });
    connect(m_tree, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &at) { m_commands->categoryMenu()->popup(m_tree->viewport()->mapToGlobal(at)); });
    // Every level's view gets the grid context menu, but only a view that already holds a list
    // gets that list's signals.
    for (GridLevel level : { GridLevel::Base, GridLevel::Baby, GridLevel::PP, GridLevel::YA }) {
        ItemTableView *view = m_grid->view(level);
        connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint &at) { m_commands->gridMenu()->popup(view->viewport()->mapToGlobal(at)); });
        ItemListModel *list = view->list();
        if (!list)
            continue;
        connect(list, &ItemListModel::currentRowChanged, this,
            [this, level](int row) { RunGuarded([this, level, row] { focusedRowChanged(level, row); }); });
        connect(list, &QAbstractItemModel::modelReset, this, &TMainFrm::updateFooterHints);
        connect(list, &ItemListModel::categoryRowsRead, this, [this, level] { categoryRowsRead(level); });
        // A failed cell edit shows its message framed with the store's failure text.
        connect(list, &ItemListModel::editFailed, this, [this](const QString &message) {
            m_prompts.error(
                this, windowTitle(), StoreFailureText(m_dm, QStringLiteral("保存数据失败，错误信息："), message));
        });
    }
}

ItemTableView *TMainFrm::ActiveItemView() const
{
    return m_grid->activeView();
}

TCategory *TMainFrm::SelectedCategory() const
{
    return m_tree->selectedRecord();
}

DialogFactories &TMainFrm::dialogFactories()
{
    return m_dialogs->factories();
}

void TMainFrm::OpenImportDialog(ShopFormat format)
{
    m_dialogs->OpenImportDialog(format);
}

void TMainFrm::OpenExportDialog()
{
    m_dialogs->OpenExportDialog();
}

QString TMainFrm::ExceptionText(const std::exception &e)
{
    // Store errors carry their own message; other exceptions fall back to what(), read as UTF-8.
    if (const auto *storeError = dynamic_cast<const StoreError *>(&e))
        return storeError->message();
    return QString::fromUtf8(e.what());
}

void TMainFrm::RunGuarded(const std::function<void()> &handler, const QString &leadIn)
{
    try {
        handler();
    } catch (const std::exception &e) {
        // An empty lead-in falls back to the general operation-failed wording.
        m_prompts.error(this, windowTitle(),
            StoreFailureText(
                m_dm, leadIn.isEmpty() ? QStringLiteral("操作失败，错误信息：") : leadIn, ExceptionText(e)));
    }
}

void TMainFrm::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setFixedHeight(27);
    bar->setSizeGripEnabled(false);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(12);
    bar->setFont(font);

    // Permanent panels: no message of the bar ever covers them.
    m_statusLeft = new QLabel(bar);
    m_statusLeft->setObjectName(QStringLiteral("StatusPanel0"));
    m_statusLeft->setFixedWidth(400);
    auto *middle = new QWidget(bar);
    middle->setObjectName(QStringLiteral("StatusPanel1"));
    // 195 wide, or as wide as the clock and the time need in the bar's font.
    const int timeWidth
        = QFontMetrics(font).horizontalAdvance(StartTimeText(QDateTime(QDate(2000, 12, 28), QTime(20, 58, 58))));
    middle->setFixedWidth(std::max(195, 16 + timeWidth + 16));
    auto *middleLayout = new QHBoxLayout(middle);
    middleLayout->setContentsMargins(2, 0, 2, 0);
    middleLayout->setSpacing(4);
    auto *image = new QLabel(middle);
    image->setObjectName(QStringLiteral("StatusPanel1Image"));
    image->setPixmap(StartTimeIcon().pixmap(16, 16));
    m_statusStart = new QLabel(middle);
    m_statusStart->setObjectName(QStringLiteral("StatusPanel1Text"));
    middleLayout->addWidget(image);
    middleLayout->addWidget(m_statusStart, 1);
    m_statusRight = new QLabel(bar);
    m_statusRight->setObjectName(QStringLiteral("StatusPanel2"));
    bar->addPermanentWidget(m_statusLeft);
    bar->addPermanentWidget(middle);
    // Only the right panel stretches; the left and middle panels keep their fixed widths.
    bar->addPermanentWidget(m_statusRight, 1);
}

bool TMainFrm::event(QEvent *event)
{
    // Hints of menus and buttons go to their own panel; the start time stays.
    if (event->type() == QEvent::StatusTip) {
        // Every status tip lands in the left panel. Returning true keeps QMainWindow from showing
        // it in the bar's message area.
        m_statusLeft->setText(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TMainFrm::buildTrayIcon()
{
    // Falls back to a standard style icon when the window has none.
    m_tray = new QSystemTrayIcon(
        windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon) : windowIcon(), this);
    m_tray->setObjectName(QStringLiteral("TrayIcon"));
    m_tray->setToolTip(windowTitle());
    m_trayMenu = new QMenu(this);
    m_trayMenu->setObjectName(QStringLiteral("pmTray"));
    QAction *restore = m_trayMenu->addAction(QStringLiteral("显示主界面"));
    restore->setObjectName(QStringLiteral("actTrayRestore"));
    connect(restore, &QAction::triggered, this, &TMainFrm::RestoreFromTray);
    QAction *quit = m_trayMenu->addAction(QStringLiteral("退出(&X)"));
    quit->setObjectName(QStringLiteral("actTrayExit"));
    // Ends the program at once; the close handler does not run.
    connect(quit, &QAction::triggered, this, [this] {
        emit terminateRequested();
        QCoreApplication::quit();
    });
    m_tray->setContextMenu(m_trayMenu);
    m_balloon = new TrayBalloon(*m_tray, this);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Only a double-click restores the window.
        if (reason == QSystemTrayIcon::DoubleClick)
            RestoreFromTray();
    });
}

bool TMainFrm::FormCreate(const QString &store)
{
    // The tray icon is built before the store opens, so m_tray exists before any command or state
    // change can use it.
    setWindowTitle(ComposeTitle());
    buildTrayIcon();

    // An empty store name opens the database file in the application's home folder. Any other name
    // is connected to directly, and a password is asked of the user through the callback.
    if (store.isEmpty()) {
        const StoreSetup setup = BootstrapStore(m_dm, AppHome::databaseFile());
        // The message is kept even on success, because StopOnStoreError stops only when setup
        // failed and a message exists.
        m_lastStoreError = setup.message;
        if (StopOnStoreError(setup.ok))
            return false;
    } else {
        const StoreSetup setup = ConnectDatabase(
            store, m_dm, [this](const QString &prompt) { return m_prompts.password(this, windowTitle(), prompt); });
        // A failed connect is worded as a fatal message, with the connect-failure text in front.
        m_lastStoreError = setup.ok ? QString() : ComposeFatalMessage(ConnectFailedText(), setup.message);
        if (StopOnStoreError(setup.ok))
            return false;
    }

    // Each stop path emits terminateRequested and returns false, so the tree is never filled.
    if (StopOnSettingsError(m_settings.LoadSettings(AllGroups)))
        return false;

    LoadCategoryView();
    return true;
}

bool TMainFrm::StopOnStoreError(bool ok)
{
    // A failure that has no message does not stop start-up.
    if (ok || m_lastStoreError.isEmpty())
        return false;
    // Answering yes opens a help page first; either way the program is asked to end.
    if (m_prompts.askYesNo(this, windowTitle(), m_lastStoreError))
        OpenSitePage(QStringLiteral("Grabwick/help/UnRegisterOLEDB.asp"));
    emit terminateRequested();
    return true;
}

bool TMainFrm::StopOnSettingsError(bool ok)
{
    if (ok)
        return false;
    m_prompts.error(this, windowTitle(),
        QStringLiteral("初始化参数失败，请重新打开软件，如果仍然出现该问题，请联系我们协助解决！")
            + QStringLiteral("\r\n\r\n") + SupportFooter());
    emit terminateRequested();
    return true;
}

void TMainFrm::LoadCategoryView()
{
    try {
        // m_treeReady is handed to the tree routines, and tvwCatChange does nothing while it is
        // false.
        ReloadCategoryTree(m_dm, *m_tree, m_treeReady);
        if (m_tree->topLevelItemCount() > 0) {
            // The first root category is selected and its lists are opened directly here.
            SelectCategoryById(m_dm.FirstRootCategoryID, *m_tree, m_treeReady);
            if (const TCategory *category = SelectedCategory())
                OpenItemLists(m_dm, QString::number(category->ID), 0, ItemLists::All);
        } else {
            closeItemLists();
            clearPreview();
        }
    } catch (const std::exception &e) {
        // Failures here show as information, and the window stays open.
        m_prompts.information(
            this, windowTitle(), StoreFailureText(m_dm, QStringLiteral("打开界面数据失败，原因："), ExceptionText(e)));
    }
}

void TMainFrm::closeItemLists()
{
    // No category, no list: nothing of an earlier database stays in view.
    for (ItemListModel *list : { m_dm.AdqBase(), m_dm.AdqBaby(), m_dm.AdqPP() }) {
        if (list->isOpen())
            list->close();
    }
    forgetMissingPictures();
}

void TMainFrm::ConnectionLost()
{
    // Empties the tree, the lists, the preview and the hints, so no view still shows data from the
    // lost connection.
    EmptyCategoryTree(*m_tree, m_treeReady);
    closeItemLists();
    clearPreview();
    updateFooterHints();
}

void TMainFrm::ShowImportedCategories(const QList<qint64> &categories)
{
    try {
        ReloadCategoryTree(m_dm, *m_tree, m_treeReady);
        // Selects the first imported category; value(0) gives 0 for an empty list.
        SelectCategoryDeep(*m_tree, categories.value(0));
    } catch (const StoreError &e) {
        m_prompts.information(this, windowTitle(), QStringLiteral("打开界面数据失败，原因：") + e.message());
    }
}

void TMainFrm::tvwCatChange()
{
    // Selection changes are ignored while the tree is not ready.
    if (!m_treeReady)
        return;
    const TCategory *category = SelectedCategory();
    if (!category || m_tree->topLevelItemCount() == 0) {
        // The last category went: nothing of it stays in the preview.
        clearPreview();
        forgetMissingPictures();
        updateFooterHints();
        return;
    }
    OpenItemLists(m_dm, QString::number(category->ID), 0, ItemLists::All);
}

void TMainFrm::focusedRowChanged(GridLevel level, int row)
{
    const TCategory *category = SelectedCategory();
    if (!category) {
        clearPreview();
        return;
    }
    // A row is shown only when the selected category's type matches the level's view type, so a
    // list of another type never replaces the preview.
    if (category->TypeID != ItemGrid::viewTypeOf(level))
        return;
    // No focused row (an empty list): the preview shows nothing, not the last item's text.
    if (row < 0) {
        clearPreview();
        return;
    }
    const ItemListModel *list = m_grid->view(level)->list();
    // The description file and the main pictures are read straight from the list by row number.
    m_preview->showFile(list->value(row, ItemGrid::descriptionColumnOf(level)).toString());
    m_strip->setPictures(m_pictures->mainPictures(*list, row, ItemGrid::formatOf(level)));
}

void TMainFrm::clearPreview()
{
    m_preview->showFile(QString());
    m_strip->setPictures({});
}

void TMainFrm::applyFilter()
{
    // The filter applies to the visible list only; switching levels applies it to the new list.
    if (ItemListModel *list = m_grid->activeView()->list())
        list->setNameFilter(m_filter->text());
}

void TMainFrm::categoryRowsRead(GridLevel level)
{
    // New rows were read, so any earlier count is stale and the footer is reset to -1.
    m_missingCounted[int(level)] = false;
    m_grid->footer(level)->setMissingPictures(-1);
    // Hidden levels wait; their count starts when they become visible, through currentChanged.
    if (level == m_grid->activeLevel())
        countMissingPictures();
}

void TMainFrm::countMissingPictures()
{
    const GridLevel level = m_grid->activeLevel();
    const ItemListModel *list = m_grid->activeView()->list();
    const TCategory *category = SelectedCategory();
    // No count runs without an open list and a selected category, or when this level is already
    // counted.
    if (!list || !list->isOpen() || !category || m_missingCounted[int(level)])
        return;
    // The files of the store may have come or gone since the last look.
    m_pictures->forget();
    // The level travels with the request and comes back with counted, so the result lands on that
    // level's footer even if the visible level has changed.
    m_pictures->countMissing(m_dm.address(), ItemGrid::formatOf(level), category->ID, int(level));
}

void TMainFrm::forgetMissingPictures()
{
    // Stops any running count, then marks all three levels as uncounted.
    m_pictures->cancelCount();
    for (GridLevel level : { GridLevel::Base, GridLevel::Baby, GridLevel::PP }) {
        m_missingCounted[int(level)] = false;
        m_grid->footer(level)->setMissingPictures(-1);
    }
}

void TMainFrm::updateFooterHints()
{
    // Every hint is cleared first, so only the visible level can carry one.
    for (GridLevel level : { GridLevel::Base, GridLevel::Baby, GridLevel::PP })
        m_grid->footer(level)->setHint(QString());
    const GridLevel level = m_grid->activeLevel();
    // Only the two converted formats get a hint. Other levels get an empty command and return just
    // below.
    const QString command = level == GridLevel::Baby ? QStringLiteral("浏览淘宝数据")
        : level == GridLevel::PP                     ? QStringLiteral("浏览拍拍数据")
                                                     : QString();
    const ItemListModel *list = m_grid->view(level)->list();
    const TCategory *category = SelectedCategory();
    // A hint is shown only for an open, empty list under a selected category.
    if (command.isEmpty() || !list || !list->isOpen() || list->totalRows() > 0 || !category)
        return;
    // The browse command builds this format's rows from the common ones.
    bool convertible = false;
    try {
        convertible = CategoryHasItems(m_dm, ShopFormat::Common, category->ID);
    } catch (const StoreError &) {
        // A store failure just leaves the hint off.
        return;
    }
    if (convertible)
        m_grid->footer(level)->setHint(
            QStringLiteral("该分类的商品还没有本格式的数据，请用“视图 → %1”转换后查看").arg(command));
}

void TMainFrm::OpenSitePage(const QString &relativePath)
{
    // An empty relative path opens the site's base page.
    m_prompts.openUrl(QUrl(SiteBase() + relativePath));
}

void TMainFrm::MinimizeToTray()
{
    // Without a notification area the icon never shows and nothing could bring
    // a hidden window back: minimise as usual instead.
    if (!trayAvailable()) {
        showMinimized();
        return;
    }
    m_tray->show();
    hide();
    // The balloon is shown for 10000 ms.
    m_balloon->show(QStringLiteral("提示！已经最小化到这里。"),
        windowTitle() + QStringLiteral(" - ") + QStringLiteral(" 澄岚软件出品"), 10000);
}

void TMainFrm::RestoreFromTray()
{
    // Cancels a balloon still showing from the last minimise.
    if (m_balloon)
        m_balloon->cancel();
    showNormal();
    raise();
    activateWindow();
}

void TMainFrm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The start time is set only at the first show; later shows, such as a restore from the tray,
    // keep it.
    if (m_startShown)
        return;
    m_startShown = true;
    m_statusStart->setText(StartTimeText(QDateTime::currentDateTime()));
}

QString TMainFrm::StartTimeText(const QDateTime &time)
{
    // Example: 2000-12-28 at 20:58:58 gives the lead-in followed by "2000-12-28 20:58:58".
    return QStringLiteral("启动时间：") + time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void TMainFrm::closeEvent(QCloseEvent *event)
{
    // Closes m_dm.Adc() before the window's own close handling runs.
    m_dm.Adc().close();
    QMainWindow::closeEvent(event);
}

void TMainFrm::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Once the tray icon is on, minimising by any means hides to the tray.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && m_tray && m_tray->isVisible() && trayAvailable())
        QMetaObject::invokeMethod(this, &QWidget::hide, Qt::QueuedConnection);
}

} // namespace shopcsv
