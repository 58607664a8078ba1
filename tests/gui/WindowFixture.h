#pragma once

#include "core/store/ItemListModel.h"
#include "gui/app/ApplicationEntry.h"
#include "gui/app/ItemFooter.h"
#include "gui/app/ItemGrid.h"
#include "gui/app/ItemTableView.h"
#include "gui/app/TMainFrm.h"
#include "gui/dialogs/TEditCatFrm.h"
#include "gui/widgets/CategoryTreeWidget.h"
#include "support/ScriptedPrompts.h"
#include "support/TestStore.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItemIterator>

#include <functional>
#include <optional>

namespace shopcsv::test {

// The named control of a dialog; a missing one fails the test.
template<typename T> T *child(QWidget &dialog, const QString &name)
{
    T *found = dialog.findChild<T *>(name);
    if (!found)
        QTest::qFail(qPrintable(QStringLiteral("no control ") + name), __FILE__, __LINE__);
    return found;
}

// A store seeded by the test, then the main window started on it.
struct WindowFixture
{
    TestStore store;
    ScriptedPrompts prompts;
    std::optional<RunningApplication> app;

    // Starts the program on the store as it is now.
    TMainFrm &start()
    {
        app.emplace(StartApplication(prompts));
        if (!app->window)
            QTest::qFail("the window did not start", __FILE__, __LINE__);
        return *app->window;
    }
    TMainFrm &window() { return *app->window; }

    QAction *action(const QString &name)
    {
        auto *found = window().findChild<QAction *>(name);
        if (!found)
            QTest::qFail(qPrintable(QStringLiteral("no action ") + name), __FILE__, __LINE__);
        return found;
    }
    void trigger(const QString &name) { action(name)->trigger(); }

    CategoryTreeWidget *tree() { return window().findChild<CategoryTreeWidget *>(QStringLiteral("tvwCat")); }
    ItemTableView *view(const QString &name) { return window().findChild<ItemTableView *>(name); }
    ItemGrid *grid() { return window().findChild<ItemGrid *>(QStringLiteral("cxGrid")); }

    QTreeWidgetItem *node(qint64 id)
    {
        for (QTreeWidgetItemIterator it(tree()); *it; ++it) {
            auto *item = static_cast<CategoryTreeItem *>(*it);
            if (item->record()->ID == id)
                return item;
        }
        return nullptr;
    }
    // Selects a category's node as a click would.
    void selectCategory(qint64 id) { tree()->setCurrentItem(node(id)); }
    // Every node's caption, two blanks per level, in tree order.
    QStringList outline()
    {
        QStringList lines;
        for (QTreeWidgetItemIterator it(tree()); *it; ++it) {
            int depth = 0;
            for (QTreeWidgetItem *up = (*it)->parent(); up; up = up->parent())
                ++depth;
            lines << QString(depth * 2, QLatin1Char(' ')) + (*it)->text(0);
        }
        return lines;
    }

    // Selects these rows of a view (and focuses the first), as clicks with Ctrl would.
    static void selectRows(ItemTableView *view, const QList<int> &rows)
    {
        view->clearSelection();
        QItemSelection selection;
        for (int row : rows)
            selection.select(view->model()->index(row, 0), view->model()->index(row, view->model()->columnCount() - 1));
        if (!rows.isEmpty())
            view->selectionModel()->setCurrentIndex(
                view->model()->index(rows.first(), 1), QItemSelectionModel::NoUpdate);
        view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    }

    // Items of a category: a common row per item, with Taobao and Paipai rows
    // when asked, all linked by bID. Names are "<prefix> <n>"; returns the bIDs.
    QList<qint64> addItems(qint64 category, int count, const QString &prefix, bool taobao = false, bool paipai = false)
    {
        QList<qint64> ids;
        store.exec(QStringLiteral("begin"));
        for (int n = 1; n <= count; ++n) {
            const QString name = prefix + QLatin1Char(' ') + QString::number(n);
            store.exec(QStringLiteral("insert into BaseData(商品名称, 商品描述, cID, 选择) values(?, '', ?, 0)"),
                { name, category });
            const qint64 id = store.value(QStringLiteral("select max(bID) from BaseData")).toLongLong();
            ids << id;
            if (taobao)
                store.exec(QStringLiteral("insert into BabyData(宝贝名称, 宝贝描述, 开始时间, bID, cID, 选择) "
                                          "values(?, '', '2009-6-1', ?, ?, 0)"),
                    { name, id, category });
            if (paipai)
                store.exec(QStringLiteral("insert into PPData(id, 商品名称, bID, cID, 选择) values(?, ?, ?, ?, 0)"),
                    { n, name, id, category });
        }
        store.exec(QStringLiteral("commit"));
        return ids;
    }

    // The ticks of a table's rows of a category, in key order, as "1"/"0".
    QString ticks(const QString &table, qint64 category)
    {
        QString out;
        for (const QString &row : store.rows(QStringLiteral("select 选择 from ") + table
                 + QStringLiteral(" where cID = ") + QString::number(category) + QStringLiteral(" order by bID")))
            out += row.toInt() != 0 ? QLatin1Char('1') : QLatin1Char('0');
        return out;
    }
};

// Answers the next modal dialog from inside its event loop: action gets the
// dialog; a dialog other than TEditCatFrm, or none, fails the test.
inline void whenCategoryDialogOpens(std::function<void(TEditCatFrm &)> action)
{
    QTimer::singleShot(0, qApp, [action = std::move(action)] {
        auto *dialog = qobject_cast<TEditCatFrm *>(QApplication::activeModalWidget());
        if (!dialog) {
            if (auto *other = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                other->reject();
            QTest::qFail("the category dialog is not open", __FILE__, __LINE__);
            return;
        }
        action(*dialog);
    });
}

// Enters a name into the open category dialog and presses OK.
inline void enterName(TEditCatFrm &dialog, const QString &name)
{
    dialog.findChild<QLineEdit *>(QStringLiteral("edtName"))->setText(name);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
}

} // namespace shopcsv::test
