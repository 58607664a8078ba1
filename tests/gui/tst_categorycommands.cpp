/*
 * Drives the main window's category commands end to end and checks the outline, the Category rows,
 * the item tables and the prompts after each command. Every test seeds a three-level tree through
 * Tree before start(), because the window reads the store only when it starts. Commands that open
 * the category dialog need whenCategoryDialogOpens queued before the action is triggered, since
 * the dialog's own event loop blocks trigger() until it closes. Questions go to ScriptedPrompts,
 * so the answers must be queued with prompts.answer before the trigger, and the prompts they show
 * are checked afterwards.
 */
#include "WindowFixture.h"

using namespace shopcsv;
using namespace Qt::StringLiterals;

class TestCategoryCommands : public QObject
{
    Q_OBJECT
private slots:
    void add_data();
    void add();
    void addChild_data();
    void addChild();
    void blankNameIsRefused();
    void cancelAddsNothing();
    void renameShowsWhatItStores();
    void copyTakesNeitherItemsNorChildren();
    void deleteRemovesTheSubtreeAndItsItems_data();
    void deleteRemovesTheSubtreeAndItsItems();
    void clearLeavesSubCategoriesItems();
    void storeFailuresAreShown_data();
    void storeFailuresAreShown();
};

namespace {

// 一 (with the child 一子, which has the child 一孙) and 二.
struct Tree
{
    // IDs as the store returns them on insert, kept so that tests can check pID and cID columns
    // without looking them up by name.
    qint64 one = 0, oneChild = 0, oneGrandChild = 0, two = 0;
    // Insert order fixes the outline: 一 (with a /shop/一 import path) and its chain come first, and
    // 二 is the last root, so a new top-level category is listed after 二.
    explicit Tree(test::WindowFixture &f)
    {
        one = f.store.addCategory(u"一"_s, 0, true, u"/shop/一"_s);
        oneChild = f.store.addCategory(u"一子"_s, one);
        oneGrandChild = f.store.addCategory(u"一孙"_s, oneChild);
        two = f.store.addCategory(u"二"_s);
    }
};

// Count of the rows in one of the item tables that belong to a category.
qint64 itemCount(test::WindowFixture &f, const QString &table, qint64 category)
{
    return f.store.value(u"select count(*) from "_s + table + u" where cID = "_s + QString::number(category))
        .toLongLong();
}

// The three item tables; each test that walks them checks that a command affects the common,
// Taobao and Paipai rows alike.
const QStringList itemTables = { u"BaseData"_s, u"BabyData"_s, u"PPData"_s };

} // namespace

void TestCategoryCommands::add_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QStringList>("outline");
    // With nothing current, the new category becomes a root appended after 二, and a root's caption
    // shows its import path after " | ".
    QTest::newRow("nothing selected: top level")
        << QString() << QStringList { u"一 | /shop/一"_s, u"  一子"_s, u"    一孙"_s, u"二"_s, u"新分类"_s };
    QTest::newRow("top level selected: top level")
        << u"二"_s << QStringList { u"一 | /shop/一"_s, u"  一子"_s, u"    一孙"_s, u"二"_s, u"新分类"_s };
    // A category at depth 2 cannot take children, so Add puts the new one beside it: under 一子,
    // after 一孙.
    QTest::newRow("child selected: its sibling")
        << u"一孙"_s << QStringList { u"一 | /shop/一"_s, u"  一子"_s, u"    一孙"_s, u"    新分类"_s, u"二"_s };
}

void TestCategoryCommands::add()
{
    QFETCH(QString, selected);
    QFETCH(QStringList, outline);
    test::WindowFixture f;
    Tree tree(f);
    f.start();
    // An empty 'selected' means no current item; otherwise the first match anywhere in the tree is
    // taken.
    f.tree()->setCurrentItem(selected.isEmpty() ? nullptr : f.tree()->findItems(selected, Qt::MatchRecursive).value(0));
    QString caption;
    QString shownName = u"?"_s;
    test::whenCategoryDialogOpens([&](TEditCatFrm &dialog) {
        caption = dialog.windowTitle();
        shownName = dialog.name();
        // The padded name checks trimming: "  新分类 \t" must be stored and shown as 新分类.
        test::enterName(dialog, u"  新分类 \t"_s);
    });
    f.trigger(u"actCatAdd"_s);
    QCOMPARE(caption, u"添加数据分类"_s);
    QCOMPARE(shownName, QString());
    QCOMPARE(f.outline(), outline);
    // Only the depth-2 case gives a parent; in the others pID is 0 for a root.
    const qint64 parent = selected == u"一孙" ? tree.oneChild : 0;
    // Columns come back joined by '|': an empty import path, tID 1 and isVisible -1 are what a new
    // category is stored with.
    QCOMPARE(f.store.rows(u"select pID, cImPath, tID, isVisible from Category where cName = '新分类'"_s),
        QStringList { QString::number(parent) + u"||1|-1"_s });
    QVERIFY(f.prompts.shown.isEmpty());
}

void TestCategoryCommands::addChild_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QStringList>("outline");
    QTest::newRow("top level") << u"二"_s
                               << QStringList { u"一 | /shop/一"_s, u"  一子"_s, u"    一孙"_s, u"二"_s, u"  新子"_s };
    QTest::newRow("depth 1") << u"一子"_s
                             << QStringList { u"一 | /shop/一"_s, u"  一子"_s, u"    一孙"_s, u"    新子"_s, u"二"_s };
    QTest::newRow("depth 2: refused") << u"一孙"_s
                                      << QStringList { u"一 | /shop/一"_s, u"  一子"_s, u"    一孙"_s, u"二"_s };
}

void TestCategoryCommands::addChild()
{
    QFETCH(QString, selected);
    QFETCH(QStringList, outline);
    test::WindowFixture f;
    Tree tree(f);
    TMainFrm &w = f.start();
    QTreeWidgetItem *node = f.tree()->findItems(selected, Qt::MatchRecursive).value(0);
    f.tree()->setCurrentItem(node);
    // 一孙 is at depth 2, so the command is expected to refuse with a prompt before any dialog
    // opens; queuing the dialog answer then would make it fail the test.
    const bool refused = selected == u"一孙";
    QString caption;
    if (!refused) {
        test::whenCategoryDialogOpens([&](TEditCatFrm &dialog) {
            caption = dialog.windowTitle();
            test::enterName(dialog, u"新子"_s);
        });
    }
    f.trigger(u"ActCatChild"_s);
    QCOMPARE(f.outline(), outline);
    if (refused) {
        QCOMPARE(f.prompts.texts(), QStringList { u"很抱歉，只能添加两层子分类！"_s });
        // The refusal prompt uses the main window's title as its caption.
        QCOMPARE(f.prompts.shown.at(0).caption, w.windowTitle());
        // Still the four seeded categories: a refused child writes nothing.
        QCOMPARE(f.store.value(u"select count(*) from Category"_s), u"4"_s);
    } else {
        QCOMPARE(caption, u"添加子分类"_s);
        // The parent is expanded so the new child is visible at once.
        QVERIFY(node->isExpanded());
        QVERIFY(f.prompts.shown.isEmpty());
    }
}

void TestCategoryCommands::blankNameIsRefused()
{
    test::WindowFixture f;
    Tree tree(f);
    f.start();
    bool stayedOpen = false;
    // Both entries happen inside the same modal loop: the blank name is refused while the dialog
    // stays up, and the second name then closes it.
    test::whenCategoryDialogOpens([&](TEditCatFrm &dialog) {
        test::enterName(dialog, u"   "_s);
        // Read between the two entries: true only if OK with a blank name did not close the
        // dialog.
        stayedOpen = dialog.isVisible();
        test::enterName(dialog, u"好名字"_s);
    });
    f.trigger(u"actCatAdd"_s);
    QVERIFY(stayedOpen);
    QCOMPARE(f.prompts.texts(), QStringList { u"分类名称不能为空..."_s });
    // The refusal prompt is captioned with the dialog's title, not the window's.
    QCOMPARE(f.prompts.shown.at(0).caption, u"添加数据分类"_s);
    QCOMPARE(f.outline().constLast(), u"好名字"_s);
}

void TestCategoryCommands::cancelAddsNothing()
{
    test::WindowFixture f;
    Tree tree(f);
    f.start();
    test::whenCategoryDialogOpens([](TEditCatFrm &dialog) {
        dialog.findChild<QLineEdit *>(u"edtName"_s)->setText(u"不要"_s);
        QTest::mouseClick(dialog.findChild<QPushButton *>(u"btnCancel"_s), Qt::LeftButton);
    });
    f.trigger(u"actCatAdd"_s);
    // Cancel discards the typed name: the four seeded rows remain, and the tree keeps its two
    // roots, 一 and 二.
    QCOMPARE(f.store.value(u"select count(*) from Category"_s), u"4"_s);
    QCOMPARE(f.tree()->topLevelItemCount(), 2);
}

void TestCategoryCommands::renameShowsWhatItStores()
{
    test::WindowFixture f;
    Tree tree(f);
    TMainFrm &w = f.start();
    // After start the first root, 一, is the selected category, so Edit acts on it.
    QCOMPARE(w.SelectedCategory()->ID, tree.one);
    QString caption, shownName, shownPath;
    test::whenCategoryDialogOpens([&](TEditCatFrm &dialog) {
        caption = dialog.windowTitle();
        shownName = dialog.name();
        shownPath = dialog.findChild<QLineEdit *>(u"edtUrl"_s)->text();
        test::enterName(dialog, u" 新名 "_s);
    });
    f.trigger(u"ActCatEdit"_s);
    QCOMPARE(caption, u"修改数据分类"_s);
    QCOMPARE(shownName, u"一"_s);
    // The dialog is filled from the stored record, including the import path.
    QCOMPARE(shownPath, u"/shop/一"_s);
    // The stored row keeps no import path, and the node shows none at once.
    QCOMPARE(f.store.rows(u"select cName, cImPath from Category where cID = "_s + QString::number(tree.one)),
        QStringList { u"新名|"_s });
    // The caption has lost the " | /shop/一" suffix because the path was cleared along with the
    // rename.
    QCOMPARE(f.tree()->topLevelItem(0)->text(0), u"新名"_s);
    QCOMPARE(w.SelectedCategory()->Name, u"新名"_s);
    QVERIFY(w.SelectedCategory()->ImPath.isEmpty());
    // The reloaded tree shows the same.
    w.LoadCategoryView();
    // A fresh load from the store gives the same caption as the in-place update.
    QCOMPARE(f.tree()->topLevelItem(0)->text(0), u"新名"_s);
}

void TestCategoryCommands::copyTakesNeitherItemsNorChildren()
{
    test::WindowFixture f;
    Tree tree(f);
    // Two items in each of the three tables give the copy something it could wrongly take along.
    f.addItems(tree.one, 2, u"item"_s, true, true);
    TMainFrm &w = f.start();
    f.trigger(u"actBrowseTB"_s); // the copy takes the type shown, not the stored one
    f.trigger(u"ActCatCopy"_s);
    QCOMPARE(
        f.outline(), (QStringList { u"一 | /shop/一"_s, u"  一子"_s, u"    一孙"_s, u"二"_s, u"一 | /shop/一"_s }));
    // The copy is the third root, appended after 二.
    auto *copy = static_cast<CategoryTreeItem *>(f.tree()->topLevelItem(2));
    QCOMPARE(copy->childCount(), 0);
    // The copy's node takes this image index.
    QCOMPARE(copy->data(0, CategoryTreeItem::ImageRole).toInt(), 45);
    const qint64 id = copy->record()->ID;
    QVERIFY(id != tree.one);
    // TypeID 2 comes from the browse type chosen by actBrowseTB just before the copy.
    QCOMPARE(copy->record()->TypeID, 2);
    QCOMPARE(
        f.store.rows(u"select cName, cImPath, pID, tID, isVisible from Category where cID = "_s + QString::number(id)),
        QStringList { u"一|/shop/一|0|2|-1"_s });
    // No Category row names the copy as parent, so the subtree was not copied.
    QCOMPARE(f.store.value(u"select count(*) from Category where pID = "_s + QString::number(id)), u"0"_s);
    for (const QString &table : itemTables)
        QCOMPARE(itemCount(f, table, id), 0);
    // Copying leaves the selection on the original.
    QCOMPARE(w.SelectedCategory()->ID, tree.one);
    QVERIFY(f.prompts.shown.isEmpty());
}

void TestCategoryCommands::deleteRemovesTheSubtreeAndItsItems_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("yes") << int(QMessageBox::Yes);
    QTest::newRow("no") << int(QMessageBox::No);
}

void TestCategoryCommands::deleteRemovesTheSubtreeAndItsItems()
{
    QFETCH(int, answer);
    test::WindowFixture f;
    Tree tree(f);
    // Two items in each table for each of the four categories: 8 rows per table before deleting.
    for (qint64 category : { tree.one, tree.oneChild, tree.oneGrandChild, tree.two })
        f.addItems(category, 2, u"item"_s, true, true);
    TMainFrm &w = f.start();
    // The answer is queued before the trigger because the question is asked inside the command.
    f.prompts.answer(QMessageBox::StandardButton(answer));
    f.trigger(u"ActCatDel"_s);
    QCOMPARE(f.prompts.shown.size(), 1);
    QCOMPARE(f.prompts.shown.at(0).caption, u"提示"_s);
    QCOMPARE(f.prompts.shown.at(0).text, u"是否删除选中的数据分类？"_s);
    QCOMPARE(f.prompts.shown.at(0).icon, UserPrompts::Icon::Question);
    if (answer == QMessageBox::No) {
        // Answering No changes nothing: all four nodes and all 8 common rows remain.
        QCOMPARE(f.outline().size(), 4);
        QCOMPARE(f.store.value(u"select count(*) from BaseData"_s), u"8"_s);
        return;
    }
    // Deleting 一 takes 一子 and 一孙 with it, leaving only 二.
    QCOMPARE(f.outline(), QStringList { u"二"_s });
    QCOMPARE(f.store.rows(u"select cName from Category"_s), QStringList { u"二"_s });
    for (const QString &table : itemTables) {
        // Of the 8 rows per table only 二's 2 remain, so the items of every deleted level went too.
        QCOMPARE(f.store.value(u"select count(*) from "_s + table), u"2"_s);
        QCOMPARE(itemCount(f, table, tree.two), 2);
    }
    // The next category is selected and its items shown.
    QCOMPARE(w.SelectedCategory()->ID, tree.two);
    QVERIFY(f.tree()->currentItem()->isSelected());
    QCOMPARE(w.ActiveItemView()->model()->rowCount(), 2);
    // The grid footer's count follows the newly shown category.
    QCOMPARE(f.grid()->footer(GridLevel::Base)->countLabel()->text(), u"2"_s);
}

void TestCategoryCommands::clearLeavesSubCategoriesItems()
{
    test::WindowFixture f;
    Tree tree(f);
    f.addItems(tree.one, 3, u"item"_s, true, true);
    f.addItems(tree.oneChild, 2, u"child"_s, true, true);
    TMainFrm &w = f.start();
    // Three rows shown for 一 before the clear; 一子's two items are not counted in its view.
    QCOMPARE(w.ActiveItemView()->model()->rowCount(), 3);
    f.prompts.answer(QMessageBox::Yes);
    f.trigger(u"ActCatClear"_s);
    QCOMPARE(f.prompts.shown.at(0).caption, u"提示"_s);
    QCOMPARE(f.prompts.shown.at(0).text, u"是否清中选中的分类的所有数据？"_s);
    for (const QString &table : itemTables) {
        QCOMPARE(itemCount(f, table, tree.one), 0);
        // Clearing acts on the selected category's own rows only; its child category keeps its 2
        // items in every table.
        QCOMPARE(itemCount(f, table, tree.oneChild), 2);
    }
    QCOMPARE(f.outline().size(), 4);
    // The view and the footer both drop to zero without reselecting.
    QCOMPARE(w.ActiveItemView()->model()->rowCount(), 0);
    QCOMPARE(f.grid()->footer(GridLevel::Base)->countLabel()->text(), u"0"_s);
}

void TestCategoryCommands::storeFailuresAreShown_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<QString>("message");
    QTest::newRow("add") << u"actCatAdd"_s << true << u"添加数据分类失败，原因："_s;
    QTest::newRow("add child") << u"ActCatChild"_s << true << u"添加子分类失败，原因："_s;
    QTest::newRow("rename") << u"ActCatEdit"_s << true << u"修改数据分类失败，原因："_s;
    // Copy and delete open no dialog, so nothing is queued for them.
    QTest::newRow("copy") << u"ActCatCopy"_s << false << u"复制数据分类失败，原因："_s;
    // An empty message marks the case the command does not catch itself.
    QTest::newRow("delete") << u"ActCatDel"_s << false << QString();
}

void TestCategoryCommands::storeFailuresAreShown()
{
    QFETCH(QString, command);
    QFETCH(bool, dialog);
    QFETCH(QString, message);
    test::WindowFixture f;
    Tree tree(f);
    TMainFrm &w = f.start();
    // Dropped after start, so the tree is already loaded and only the command's store access
    // fails.
    f.store.exec(u"drop table Category"_s);
    if (dialog)
        test::whenCategoryDialogOpens([](TEditCatFrm &open) { test::enterName(open, u"名"_s); });
    // Delete asks first; without Yes it would never reach the store.
    if (command == u"ActCatDel")
        f.prompts.answer(QMessageBox::Yes);
    f.trigger(command);
    // The last prompt is taken because a command could show others before the failure.
    const test::ScriptedPrompts::Shown &shown = f.prompts.shown.constLast();
    QCOMPARE(shown.caption, w.windowTitle());
    // The store error text is passed through to the prompt; the failing text is printed if the
    // check fails.
    QVERIFY2(shown.text.contains(u"no such table: category"_s, Qt::CaseInsensitive), qPrintable(shown.text));
    if (message.isEmpty()) {
        // Not caught by the command: reported as the failure it is, and the tree stays.
        QCOMPARE(shown.icon, UserPrompts::Icon::Error);
        QCOMPARE(f.outline().size(), 4);
    } else {
        // Caught failures are shown as information with the command's own prefix before the
        // store's reason.
        QCOMPARE(shown.icon, UserPrompts::Icon::Information);
        QVERIFY2(shown.text.startsWith(message), qPrintable(shown.text));
    }
}

QTEST_MAIN(TestCategoryCommands)
#include "tst_categorycommands.moc"
