/*
 * Builds the main window's commands from one static table. makeActions turns each entry into a
 * QAction stored by name. makeMenus and makeToolBars then fetch those actions by name and place
 * them, so the constructor must run them in that order. One action can sit in a menu, a toolbar
 * and a context menu at once, and each runs the same handler. Handlers are attached later through
 * bind, which wraps each one in the guard given at construction.
 */
#include "gui/app/CommandTable.h"

#include "gui/widgets/WindowLook.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStyle>
#include <QToolBar>

namespace shopcsv {

namespace {

// One row of the command table. Rows use aggregate initialisation, so enabled and icon keep their
// defaults unless a row gives them.
struct CommandEntry
{
    QString name;
    QString caption;
    QString toolbarCaption; // empty: not on a toolbar under its own caption
    QString shortcut; // portable text, empty for none
    QString hint; // empty: the caption without its accelerator
    bool enabled = true;
    // SP_CustomBase is not a pixmap Qt draws, so it marks "no icon" for the test in makeActions.
    QStyle::StandardPixmap icon = QStyle::SP_CustomBase; // SP_CustomBase: none
};

const QList<CommandEntry> &commandEntries()
{
    // Built once on first use. The order here only sets the order in which actions are created;
    // the menu and toolbar lists decide where each appears. The two rows ending in false start
    // disabled.
    static const QList<CommandEntry> entries = {
        { QStringLiteral("ActSetDb"), QStringLiteral("数据库配置(&S)"), {}, QStringLiteral("Ctrl+S"), {} },
        { QStringLiteral("ActSysExit"), QStringLiteral("退出(&X)"), {}, QStringLiteral("Ctrl+X"), {} },
        { QStringLiteral("actImportTB"), QStringLiteral("导入淘宝CSV文件(&B)"), QStringLiteral("淘宝助理"),
            QStringLiteral("Ctrl+B"), {} },
        { QStringLiteral("actImportPP"), QStringLiteral("导入拍拍CSV文件(&P)"), QStringLiteral("拍拍助理"),
            QStringLiteral("Ctrl+P"), {} },
        // Ctrl+S belongs to 数据库配置.
        { QStringLiteral("actImportYA"), QStringLiteral("导入有啊CSV文件(&Y)"), QStringLiteral("有啊助理"), {}, {},
            false },
        { QStringLiteral("actExportDat"), QStringLiteral("导出数据(&D)"), QStringLiteral("&D导出数据"),
            QStringLiteral("Ctrl+D"), {} },
        { QStringLiteral("actRefreshData"), QStringLiteral("&R刷新数据"), QStringLiteral("&R刷新数据"), {}, {} },
        { QStringLiteral("actDeleteItems"), QStringLiteral("&D删除"), QStringLiteral("&D删除"), {}, {} },
        { QStringLiteral("actSelectAll"), QStringLiteral("全选(&A)"), {}, QStringLiteral("Ctrl+A"), {} },
        { QStringLiteral("actCheck"), QStringLiteral("勾选(&O)"), {}, QStringLiteral("Ctrl+O"), {} },
        { QStringLiteral("actCanCheck"), QStringLiteral("取消勾选(&U)"), {}, QStringLiteral("Ctrl+U"), {} },
        { QStringLiteral("actRevCheck"), QStringLiteral("反向勾选(&U)"), {}, QStringLiteral("Space"), {} },
        { QStringLiteral("actCanAllCheck"), QStringLiteral("取消所有勾选(&I)"), {}, QStringLiteral("Ctrl+I"), {} },
        { QStringLiteral("actBrowseTB"), QStringLiteral("浏览淘宝数据(&L)"), QStringLiteral("淘宝(&L)"),
            QStringLiteral("Ctrl+L"), {} },
        { QStringLiteral("actBrowsePP"), QStringLiteral("浏览拍拍数据(&R)"), QStringLiteral("拍拍(&R)"),
            QStringLiteral("Ctrl+R"), {} },
        { QStringLiteral("actBrowseYA"), QStringLiteral("浏览有啊数据(&Y)"), QStringLiteral("有啊(&Y)"),
            QStringLiteral("Ctrl+Y"), {}, false },
        // Ctrl+U belongs to 取消勾选.
        { QStringLiteral("actBrowseBase"), QStringLiteral("浏览通用数据格式(&U)"), QStringLiteral("通用(&U)"), {}, {} },
        { QStringLiteral("actCheckMissingPictures"), QStringLiteral("勾选缺图商品(&M)"), {}, {},
            QStringLiteral("勾选当前分类中图片缺失的商品") },
        // In no menu: the key takes the focus to the filter above the grid.
        { QStringLiteral("actFilterItems"), QStringLiteral("筛选商品名称"), {}, QStringLiteral("Ctrl+F"), {} },
        { QStringLiteral("ActHelp"), QStringLiteral("使用帮助(&H)"), {}, {}, {} },
        { QStringLiteral("ActUpdate"), QStringLiteral("软件升级(&C)"), {}, {}, {} },
        { QStringLiteral("ActWebsite"), QStringLiteral("访问澄岚网站"), {}, {}, {} },
        { QStringLiteral("ActAbout"), QStringLiteral("关于(&A)..."), {}, {}, {} },
        { QStringLiteral("actMini"), QStringLiteral("&M最小化"), QStringLiteral("&M最小化"), {}, {} },
        { QStringLiteral("actExit"), QStringLiteral("&X退出"), QStringLiteral("&X退出"), {}, {} },
        { QStringLiteral("actCatAdd"), QStringLiteral("添加(&A)"), {}, QStringLiteral("Alt+A"),
            QStringLiteral("添加分类"), true, QStyle::SP_FileDialogNewFolder },
        // Alt+E opens the 编辑 menu.
        { QStringLiteral("ActCatEdit"), QStringLiteral("修改(&E)"), {}, {}, QStringLiteral("修改分类"), true,
            QStyle::SP_FileDialogDetailedView },
        { QStringLiteral("ActCatChild"), QStringLiteral("添加子分类(&Z)"), {}, QStringLiteral("Alt+Z"),
            QStringLiteral("添加子分类"), true, QStyle::SP_FileDialogListView },
        { QStringLiteral("ActCatCopy"), QStringLiteral("复制(&C)"), {}, QStringLiteral("Alt+C"),
            QStringLiteral("复制分类"), true, QStyle::SP_FileLinkIcon },
        { QStringLiteral("ActCatDel"), QStringLiteral("删除(&D)"), {}, QStringLiteral("Alt+D"),
            QStringLiteral("删除分类"), true, QStyle::SP_TrashIcon },
        { QStringLiteral("ActCatClear"), QStringLiteral("清空数据(&Q)"), {}, QStringLiteral("Alt+Q"),
            QStringLiteral("清空数据"), true, QStyle::SP_DialogResetButton },
    };
    return entries;
}

// "导入淘宝CSV文件(&B)" → "导入淘宝CSV文件"; "&R刷新数据" → "刷新数据": the letter
// before the Chinese text is only there to be underlined.
QString plainCaption(const QString &caption)
{
    // Compiled once. Four alternatives are removed wherever they match: a bracketed accelerator
    // such as (&B); a leading & plus one ASCII letter followed by a non-ASCII character; any other
    // &; and a trailing "...". For example, 关于(&A)... becomes 关于, and &M最小化 becomes 最小化, while
    // &Refresh would only lose its &.
    static const QRegularExpression accelerator(
        QStringLiteral("\\(&.\\)|^&[A-Za-z](?=[^\\x{0}-\\x{7f}])|&|\\.\\.\\.$"));
    return QString(caption).remove(accelerator);
}

// Shared by pmCat and the category toolbar, so both list the same six commands in the same order.
const QStringList categoryCommands
    = { QStringLiteral("actCatAdd"), QStringLiteral("ActCatEdit"), QStringLiteral("ActCatChild"),
          QStringLiteral("ActCatCopy"), QStringLiteral("ActCatDel"), QStringLiteral("ActCatClear") };

} // namespace

CommandTable::CommandTable(QMainWindow &window, Guard guard)
    : m_window(window)
    , m_guard(std::move(guard))
{
    // Actions must exist before makeMenus and makeToolBars look them up; a name missing from the
    // table would give them a null action.
    makeActions();
    makeMenus();
    makeToolBars();
}

QAction *CommandTable::action(const QString &name) const
{
    // Returns null for a name not in the table, because QHash::value returns a default-constructed
    // pointer.
    return m_actions.value(name);
}

void CommandTable::bind(const QString &name, std::function<void()> handler)
{
    QAction *command = action(name);
    // Active only in debug builds.
    Q_ASSERT_X(command, "CommandTable::bind", qPrintable(name));
    // The handler is moved into the lambda and run through m_guard on every trigger, so what it
    // throws goes to the guard rather than into Qt's signal dispatch. Using the window as the
    // context object ties the connection's lifetime to the window.
    QObject::connect(command, &QAction::triggered, &m_window, [this, run = std::move(handler)] { m_guard(run); });
}

void CommandTable::makeActions()
{
    for (const CommandEntry &entry : commandEntries()) {
        auto *command = new QAction(entry.caption, &m_window);
        command->setObjectName(entry.name);
        // A toolbar caption underlines no letter: the letters of the toolbar
        // would clash (two D, two R, and Alt+D is 删除分类's), so none is shown.
        if (!entry.toolbarCaption.isEmpty())
            command->setIconText(plainCaption(entry.toolbarCaption));
        if (entry.icon != QStyle::SP_CustomBase)
            command->setIcon(m_window.style()->standardIcon(entry.icon));
        // Status tip and tooltip share one hint: the entry's own hint, or else its caption without
        // the accelerator. For example, 全选(&A) gives 全选.
        const QString hint = entry.hint.isEmpty() ? plainCaption(entry.caption) : entry.hint;
        command->setStatusTip(hint);
        if (!entry.shortcut.isEmpty()) {
            // The key is parsed as portable text and shown in native form. With hint 全选 and
            // Ctrl+A, the tooltip reads 全选 (Ctrl+A) wherever the native text is Ctrl+A.
            command->setShortcut(QKeySequence(entry.shortcut, QKeySequence::PortableText));
            command->setToolTip(hint + QStringLiteral(" (") + command->shortcut().toString(QKeySequence::NativeText)
                + QLatin1Char(')'));
        } else {
            command->setToolTip(hint);
        }
        command->setEnabled(entry.enabled);
        // Context menus show the keys as the menus do.
        command->setShortcutVisibleInContextMenu(true);
        // Commands reach the window from anywhere in it, menus closed or not.
        m_window.addAction(command);
        // Keyed by object name; a duplicate name in the table would replace the earlier action in
        // the map.
        m_actions.insert(entry.name, command);
    }
}

void CommandTable::makeMenus()
{
    QMenuBar *bar = m_window.menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    // Each menu lists action names, with "|" for a separator. Menus are added to the bar in this
    // order, left to right.
    const struct
    {
        const char *name;
        QString title;
        QStringList items; // "|" is a separator
    } menus[] = {
        { "mnuSystem", QStringLiteral("系统(&S)"),
            { QStringLiteral("ActSetDb"), QStringLiteral("|"), QStringLiteral("ActSysExit") } },
        { "mnuOperate", QStringLiteral("操作(&O)"),
            { QStringLiteral("actImportTB"), QStringLiteral("actImportPP"), QStringLiteral("actImportYA"),
                QStringLiteral("|"), QStringLiteral("actExportDat") } },
        { "mnuEdit", QStringLiteral("编辑(&E)"),
            { QStringLiteral("actSelectAll"), QStringLiteral("|"), QStringLiteral("actCheck"),
                QStringLiteral("actCanCheck"), QStringLiteral("actRevCheck"), QStringLiteral("actCanAllCheck") } },
        { "mnuView", QStringLiteral("视图(&V)"),
            { QStringLiteral("actBrowseTB"), QStringLiteral("actBrowsePP"), QStringLiteral("actBrowseYA"),
                QStringLiteral("actBrowseBase"), QStringLiteral("|"), QStringLiteral("actCheckMissingPictures") } },
        { "mnuHelp", QStringLiteral("帮助(&H)"),
            { QStringLiteral("ActHelp"), QStringLiteral("ActUpdate"), QStringLiteral("|"), QStringLiteral("ActWebsite"),
                QStringLiteral("|"), QStringLiteral("ActAbout") } },
    };
    for (const auto &menuEntry : menus) {
        QMenu *menu = bar->addMenu(menuEntry.title);
        menu->setObjectName(QString::fromLatin1(menuEntry.name));
        for (const QString &item : menuEntry.items) {
            if (item == u"|")
                menu->addSeparator();
            else
                menu->addAction(action(item));
        }
    }

    // The two context menus are parented to the window but kept off the menu bar; they are reached
    // only through gridMenu() and categoryMenu().
    m_gridMenu = new QMenu(&m_window);
    m_gridMenu->setObjectName(QStringLiteral("pmGrid"));
    m_gridMenu->addAction(action(QStringLiteral("actSelectAll")));
    m_gridMenu->addSeparator();
    // actRevCheck comes before actCanCheck here, unlike in mnuEdit.
    for (const char *name : { "actCheck", "actRevCheck", "actCanCheck", "actCanAllCheck" })
        m_gridMenu->addAction(action(QString::fromLatin1(name)));

    m_categoryMenu = new QMenu(&m_window);
    m_categoryMenu->setObjectName(QStringLiteral("pmCat"));
    for (const QString &name : categoryCommands)
        m_categoryMenu->addAction(action(name));
}

QToolBar *CommandTable::makeToolBar(const QString &name, const QString &caption, const QStringList &actions)
{
    auto *bar = new QToolBar(&m_window);
    bar->setObjectName(name);
    // Text only: a button shows its action's iconText, which makeActions sets to the plain toolbar
    // caption when the entry has one.
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The bars' own smaller font keeps the four of them in one row.
    bar->setFont(SongFont(13));
    // An empty caption adds no label, as for barData and barWindow.
    if (!caption.isEmpty()) {
        auto *label = new QLabel(caption + QLatin1Char(' '), bar);
        label->setObjectName(name + QStringLiteral("Caption"));
        bar->addWidget(label);
    }
    for (const QString &actionName : actions)
        bar->addAction(action(actionName));
    return bar;
}

void CommandTable::makeToolBars()
{
    // addToolBar puts each bar in the top area after the previous one: import, data, browse,
    // window.
    m_window.addToolBar(makeToolBar(QStringLiteral("barImport"), QStringLiteral("导入文件"),
        { QStringLiteral("actImportTB"), QStringLiteral("actImportPP"), QStringLiteral("actImportYA") }));
    m_window.addToolBar(makeToolBar(QStringLiteral("barData"), {},
        { QStringLiteral("actExportDat"), QStringLiteral("actRefreshData"), QStringLiteral("actDeleteItems") }));
    m_window.addToolBar(makeToolBar(QStringLiteral("barBrowse"), QStringLiteral("浏览数据"),
        { QStringLiteral("actBrowseTB"), QStringLiteral("actBrowsePP"), QStringLiteral("actBrowseYA"),
            QStringLiteral("actBrowseBase") }));
    m_window.addToolBar(
        makeToolBar(QStringLiteral("barWindow"), {}, { QStringLiteral("actMini"), QStringLiteral("actExit") }));

    // Placed by the window above the tree: fixed, 24 high, pictures only.
    m_categoryBar = new QToolBar;
    m_categoryBar->setObjectName(QStringLiteral("barCategory"));
    m_categoryBar->setMovable(false);
    m_categoryBar->setFloatable(false);
    m_categoryBar->setFixedHeight(24);
    // 16-pixel icons fit inside the fixed 24-pixel height.
    m_categoryBar->setIconSize(QSize(16, 16));
    m_categoryBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Right-clicks on the bar raise no context menu, neither the bar's own nor one handed on to a
    // parent.
    m_categoryBar->setContextMenuPolicy(Qt::PreventContextMenu);
    // Six buttons side by side in the 146 pixels of the panel.
    m_categoryBar->setStyleSheet(QStringLiteral("QToolBar { spacing: 1px; padding: 0px; border: none; }"
                                                "QToolButton { padding: 0px; margin: 0px; }"));
    // The same six actions as pmCat, shown as icons, each keeping the shortcut set in makeActions.
    for (const QString &name : categoryCommands)
        m_categoryBar->addAction(action(name));
}

} // namespace shopcsv
