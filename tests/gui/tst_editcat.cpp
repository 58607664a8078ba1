/*
 * Drives the category-name dialog TEditCatFrm through Qt Test in three ways. A blank name must be
 * refused with one information prompt, while the dialog stays open and focus goes back to the name
 * field. The static ask() must show its caption, the name and a read-only path, and return the
 * trimmed name. The cancel button, a window-system close and Escape must each reject without any
 * prompt. Prompts go through test::ScriptedPrompts, which records each one shown, so the tests can
 * count and inspect them. ask() runs its own modal loop, so that test queues its keystrokes and
 * clicks on a zero-delay timer that fires inside the loop.
 */
#include "gui/dialogs/TEditCatFrm.h"
#include "support/ScriptedPrompts.h"
#include "support/WindowSystemClose.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace shopcsv;
using namespace Qt::StringLiterals;

// Each slot with a _data twin runs once for every row that twin adds.
class TestEditCat : public QObject
{
    Q_OBJECT
private slots:
    void blankNameIsRefused_data();
    void blankNameIsRefused();
    void askGivesTheTrimmedName();
    void cancelling_data();
    void cancelling();
};

void TestEditCat::blankNameIsRefused_data()
{
    QTest::addColumn<QString>("name");
    // The rows cover a null string, spaces only and mixed whitespace; all three must count as
    // blank, so the dialog has to trim before it checks.
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks") << u"   "_s;
    QTest::newRow("tab and blanks") << u" \t "_s;
}

void TestEditCat::blankNameIsRefused()
{
    QFETCH(QString, name);
    test::ScriptedPrompts prompts;
    TEditCatFrm dlg(prompts);
    // This title must come back as the prompt's caption, checked below, so the refusal message
    // takes its caption from the window title.
    dlg.setWindowTitle(u"添加子分类"_s);
    dlg.setName(name);
    // The spy counts finished() emissions: zero means the dialog was neither accepted nor
    // rejected.
    QSignalSpy finished(&dlg, &QDialog::finished);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    auto *ok = dlg.findChild<QPushButton *>(u"btnOk"_s);
    auto *edtName = dlg.findChild<QLineEdit *>(u"edtName"_s);
    QVERIFY(ok && edtName);
    // Focus starts on OK, so the focus check after the refusal shows that the dialog itself moves
    // focus back to the name field.
    ok->setFocus();

    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(prompts.shown.size(), 1);
    QCOMPARE(prompts.shown.at(0).kind, u"message"_s);
    QCOMPARE(prompts.shown.at(0).text, u"分类名称不能为空..."_s);
    QCOMPARE(prompts.shown.at(0).caption, u"添加子分类"_s);
    QCOMPARE(prompts.shown.at(0).icon, UserPrompts::Icon::Information);
    QVERIFY(dlg.isVisible());
    QCOMPARE(finished.size(), 0);
    QCOMPARE(dlg.focusWidget(), edtName);

    // Enter in the name field is the same OK, with a name now.
    edtName->setText(u"男装"_s);
    // Return in the line edit acts as the default button; the name is now non-blank, so the dialog
    // accepts and the prompt count stays at 1.
    QTest::keyClick(edtName, Qt::Key_Return);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Accepted));
    QCOMPARE(prompts.shown.size(), 1);
}

void TestEditCat::askGivesTheTrimmedName()
{
    test::ScriptedPrompts prompts;
    QString caption;
    QString shownName;
    QString shownUrl;
    bool urlReadOnly = false;
    QSize size;
    // The zero-delay shot fires only once ask() has entered its exec() loop, when the dialog is
    // the active modal widget.
    QTimer::singleShot(0, this, [&] {
        auto *dlg = qobject_cast<TEditCatFrm *>(QApplication::activeModalWidget());
        // If another widget is modal, every open QDialog is rejected so that its exec() returns
        // and the test fails instead of hanging; QFAIL leaves only the lambda.
        if (!dlg) {
            for (QWidget *window : QApplication::topLevelWidgets())
                if (auto *open = qobject_cast<QDialog *>(window))
                    open->reject();
            QFAIL("the dialog is not the active modal window");
        }
        caption = dlg->windowTitle();
        size = dlg->size();
        auto *edtName = dlg->findChild<QLineEdit *>(u"edtName"_s);
        auto *edtUrl = dlg->findChild<QLineEdit *>(u"edtUrl"_s);
        shownName = edtName->text();
        shownUrl = edtUrl->text();
        // Read-only, looks it (the window's background) and takes no tab stop.
        urlReadOnly = edtUrl->isReadOnly() && !(edtUrl->focusPolicy() & Qt::TabFocus)
            && edtUrl->palette().color(QPalette::Base) == dlg->palette().color(QPalette::Window);
        // Tab from the name must land on OK and skip the path field; that result is folded into
        // urlReadOnly.
        edtName->setFocus();
        QTest::keyClick(edtName, Qt::Key_Tab);
        urlReadOnly = urlReadOnly && dlg->focusWidget() == dlg->findChild<QPushButton *>(u"btnOk"_s);
        // Worked case: "  女装 夏季 \t" must come back as "女装 夏季", with the leading blanks and the
        // trailing tab gone and the inner space kept.
        edtName->setText(u"  女装 夏季 \t"_s);
        QTest::mouseClick(dlg->findChild<QPushButton *>(u"btnOk"_s), Qt::LeftButton);
    });
    const std::optional<QString> name
        = TEditCatFrm::ask(prompts, nullptr, u"修改数据分类"_s, u"女装"_s, u"/data/shop/女装"_s);
    QCOMPARE(name, std::optional<QString>(u"女装 夏季"_s));
    QCOMPARE(caption, u"修改数据分类"_s);
    QCOMPARE(shownName, u"女装"_s);
    QCOMPARE(shownUrl, u"/data/shop/女装"_s);
    QVERIFY(urlReadOnly);
    // The dialog has a fixed size of 650 by 155.
    QCOMPARE(size, QSize(650, 155));
    // A non-blank name raises no prompt at all.
    QVERIFY(prompts.shown.isEmpty());
}

void TestEditCat::cancelling_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("cancel button") << u"btnCancel"_s;
    // "close box" goes through test::closeFromWindowSystem, a close as the window system delivers
    // it, rather than a button.
    QTest::newRow("close box") << u"close box"_s;
    QTest::newRow("escape") << u"escape"_s;
}

void TestEditCat::cancelling()
{
    QFETCH(QString, how);
    test::ScriptedPrompts prompts;
    TEditCatFrm dlg(prompts);
    dlg.setName(u"男装"_s);
    QSignalSpy finished(&dlg, &QDialog::finished);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    if (how == u"btnCancel") {
        auto *cancel = dlg.findChild<QPushButton *>(how);
        QVERIFY(cancel);
        // The ampersand marks C as the button's mnemonic character.
        QCOMPARE(cancel->text(), u"&C取消"_s);
        QTest::mouseClick(cancel, Qt::LeftButton);
    } else if (how == u"close box") {
        test::closeFromWindowSystem(dlg);
    } else {
        QTest::keyClick(&dlg, Qt::Key_Escape);
    }
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Rejected));
    // Rejecting must also hide the dialog, not just emit finished().
    QVERIFY(!dlg.isVisible());
    QVERIFY(prompts.shown.isEmpty());
}

QTEST_MAIN(TestEditCat)
#include "tst_editcat.moc"
