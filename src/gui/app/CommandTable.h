#pragma once

#include <QHash>
#include <QString>

#include <functional>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;

namespace shopcsv {

// The window's commands: one QAction per command, named as the system names
// it, with its caption, shortcut and hint, placed in the main menu, the row of
// toolbars, the category toolbar and the context menus pmCat and pmGrid.
// No key reaches two commands: Ctrl+S is 数据库配置's and Ctrl+U 取消勾选's,
// Alt+E opens the 编辑 menu; toolbar captions underline no letter, so none binds a key.
class CommandTable
{
public:
    // Runs a command's handler; reports what it throws.
    using Guard = std::function<void(const std::function<void()> &)>;

    CommandTable(QMainWindow &window, Guard guard);

    QAction *action(const QString &name) const;
    // Connects a command to its handler, run through the guard.
    void bind(const QString &name, std::function<void()> handler);

    QToolBar *categoryBar() const { return m_categoryBar; }
    QMenu *categoryMenu() const { return m_categoryMenu; }
    QMenu *gridMenu() const { return m_gridMenu; }

private:
    void makeActions();
    void makeMenus();
    void makeToolBars();
    QToolBar *makeToolBar(const QString &name, const QString &caption, const QStringList &actions);

    QMainWindow &m_window;
    Guard m_guard;
    QHash<QString, QAction *> m_actions;
    QToolBar *m_categoryBar = nullptr;
    QMenu *m_categoryMenu = nullptr;
    QMenu *m_gridMenu = nullptr;
};

} // namespace shopcsv
