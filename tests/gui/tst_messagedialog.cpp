/*
 * Tests the existing-file question window TMyMessageDlgFrm: its fixed layout, the answer each of
 * the seven buttons stores in Choice, the Cancel answer for every way of dismissing it, the static
 * ask helper run modally, and how the window grows for a long question. Each test builds its own
 * dialog, shows it and waits for it to be exposed, then finds the parts by object name. The only
 * state the tests share is the ButtonNames order. The ask test drives the modal loop from a
 * zero-delay timer that fires inside that loop.
 */
#include "gui/dialogs/TMyMessageDlgFrm.h"
#include "support/WindowSystemClose.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

using namespace shopcsv;
using namespace Qt::StringLiterals;

namespace {
// Left to right, as the window shows them.
const QStringList ButtonNames = { u"btnOverwrite"_s, u"btnOverwriteAll"_s, u"btnMerge"_s, u"btnMergeAll"_s,
    u"btnSkip"_s, u"btnSkipAll"_s, u"btnCancel"_s };
} // namespace

// Data-driven slots pair a _data function, which adds rows, with the test that fetches each row's
// columns.
class TestMessageDialog : public QObject
{
    Q_OBJECT
private slots:
    void look();
    void buttonGivesItsAnswer_data();
    void buttonGivesItsAnswer();
    void dismissingGivesCancel_data();
    void dismissingGivesCancel();
    void askShowsTheQuestionAndReturnsTheAnswer();
    void longQuestionGrowsTheWindow();
};

void TestMessageDialog::look()
{
    TMyMessageDlgFrm dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.objectName(), u"MyMessageDlgFrm"_s);
    QCOMPARE(dlg.windowTitle(), u"导出数据选项"_s);
    // At least the designed size; wider where the seven captions need it.
    QVERIFY2(dlg.width() >= 576 && dlg.width() <= 640 && dlg.height() >= 171,
        qPrintable(u"%1x%2"_s.arg(dlg.width()).arg(dlg.height())));
    // Equal minimum and maximum sizes mean the user cannot resize the window, whatever its
    // measured size.
    QCOMPARE(dlg.minimumSize(), dlg.maximumSize());
    // Neither the minimize nor the maximize button may be offered.
    QVERIFY(!(dlg.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

    auto *image = dlg.findChild<QLabel *>(u"cxImage1"_s);
    QVERIFY(image);
    QVERIFY(!image->pixmap().isNull());
    auto *memo = dlg.findChild<QTextEdit *>(u"cxMemo1"_s);
    QVERIFY(memo);
    QVERIFY(memo->isReadOnly());
    // The memo's size is compared exactly, so it must not follow the font or the window's width.
    QCOMPARE(memo->size(), QSize(455, 112));
    QCOMPARE(memo->frameShape(), QFrame::NoFrame);
    // The text sits wholly to the right of the picture.
    QVERIFY(memo->geometry().left() > image->geometry().right());

    // One row, in order, each caption fully readable.
    const QPushButton *previous = nullptr;
    // Walks the buttons in ButtonNames order; previous holds the button to the left, so each
    // button must share its row and start past the earlier one's right edge.
    for (const QString &name : ButtonNames) {
        auto *button = dlg.findChild<QPushButton *>(name);
        QVERIFY2(button, qPrintable(name));
        QCOMPARE(button->height(), 25);
        QVERIFY(button->geometry().top() > memo->geometry().bottom());
        // The mnemonic ampersand is not drawn, so it is removed before measuring: "覆盖(&F)" is
        // measured as "覆盖(F)".
        const QString caption = QString(button->text()).remove(u'&');
        QVERIFY2(button->width() >= button->fontMetrics().horizontalAdvance(caption), qPrintable(name));
        if (previous) {
            QCOMPARE(button->y(), previous->y());
            QVERIFY(button->x() > previous->geometry().right());
        }
        previous = button;
    }
    // After the loop previous is Cancel, the rightmost button, which must end inside the window.
    QVERIFY(previous->geometry().right() < dlg.width());
}

void TestMessageDialog::buttonGivesItsAnswer_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("value");
    // The value column is the integer of the stored ExistingFileChoice, which does not follow the
    // left-to-right order: Overwrite 0, Merge 1, Cancel 2, OverwriteAll 3, MergeAll 4, Skip 5,
    // SkipAll 6.
    QTest::newRow("覆盖") << ButtonNames[0] << u"覆盖(&F)"_s << 0;
    QTest::newRow("全部覆盖") << ButtonNames[1] << u"全部覆盖(&G)"_s << 3;
    QTest::newRow("合并") << ButtonNames[2] << u"合并(&M)"_s << 1;
    QTest::newRow("全部合并") << ButtonNames[3] << u"全部合并(&E)"_s << 4;
    QTest::newRow("忽略") << ButtonNames[4] << u"忽略(&I)"_s << 5;
    QTest::newRow("全部忽略") << ButtonNames[5] << u"全部忽略(&N)"_s << 6;
    QTest::newRow("取消") << ButtonNames[6] << u"取消(&C)"_s << 2;
}

void TestMessageDialog::buttonGivesItsAnswer()
{
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(int, value);
    TMyMessageDlgFrm dlg;
    // The spy is attached before showing, so it counts every finished signal from the click.
    QSignalSpy finished(&dlg, &QDialog::finished);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    auto *pressed = dlg.findChild<QPushButton *>(button);
    QVERIFY(pressed);
    QCOMPARE(pressed->text(), caption);
    QTest::mouseClick(pressed, Qt::LeftButton);
    QCOMPARE(int(dlg.Choice), value);
    // Exactly one finished signal, and its result is Accepted for every row, the Cancel button
    // included.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Accepted));
    QVERIFY(!dlg.isVisible());
}

void TestMessageDialog::dismissingGivesCancel_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("close box") << u"close box"_s;
    QTest::newRow("escape") << u"escape"_s;
    QTest::newRow("closed by the program") << u"close"_s;
}

void TestMessageDialog::dismissingGivesCancel()
{
    QFETCH(QString, how);
    TMyMessageDlgFrm dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Three routes: a close request as the window system sends it, the Escape key, and a close()
    // call from the program.
    if (how == u"close box")
        test::closeFromWindowSystem(dlg);
    else if (how == u"escape")
        QTest::keyClick(&dlg, Qt::Key_Escape);
    else
        dlg.close();
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.Choice, ExistingFileChoice::Cancel);
    QCOMPARE(dlg.result(), int(QDialog::Accepted)); // closed the way a button closes it
}

void TestMessageDialog::askShowsTheQuestionAndReturnsTheAnswer()
{
    const QString question = u"文件已存在：\n/tmp/宝贝.csv\n是否覆盖？"_s;
    QString shownText;
    // The zero-delay timer cannot fire until an event loop runs, and the first loop is the modal
    // one inside ask, so activeModalWidget should then be the question.
    QTimer::singleShot(0, this, [&] {
        auto *dlg = qobject_cast<TMyMessageDlgFrm *>(QApplication::activeModalWidget());
        // Without the question, every open dialog is rejected so that ask can return and the test
        // does not hang, and the failure is recorded.
        if (!dlg) {
            for (QWidget *window : QApplication::topLevelWidgets())
                if (auto *open = qobject_cast<QDialog *>(window))
                    open->reject();
            QFAIL("the question is not the active modal window");
        }
        shownText = dlg->findChild<QTextEdit *>(u"cxMemo1"_s)->toPlainText();
        // Clicking MergeAll ends the modal loop, so ask returns that button's choice.
        QTest::mouseClick(dlg->findChild<QPushButton *>(u"btnMergeAll"_s), Qt::LeftButton);
    });
    QCOMPARE(TMyMessageDlgFrm::ask(nullptr, question), ExistingFileChoice::MergeAll);
    // Read after ask returns; the memo must have held the question exactly, line breaks included.
    QCOMPARE(shownText, question);
}

void TestMessageDialog::longQuestionGrowsTheWindow()
{
    // The export's question about a path of 200 characters, without blanks.
    const QString path = u"/home/卖家/店铺数据/"_s + QString(180, u'x') + u"/女装.csv"_s;
    // The prefix, the 180 'x' and the file name together make at least 200 characters with no
    // blank where a line could wrap.
    QVERIFY(path.size() >= 200);
    // Uses CR-LF breaks and blank lines, as the export's question does.
    const QString question = u"将要导出的文件：\r\n"_s + path
        + u"\r\n\r\n已经存在，导出时是否重写、合并还是忽略该文件？\r\n\r\n"
          u"选择“全部”将对所有已存在的文件执行同样的操作。\r\n\r\n"
          u"导出之前，建议将已存在的文件转移到其它位置或者重命名文件。"_s;
    TMyMessageDlgFrm dlg;
    // Height before any text is set: the baseline the long question must exceed.
    const int shortHeight = dlg.height();
    dlg.setText(question);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    auto *memo = dlg.findChild<QTextEdit *>(u"cxMemo1"_s);
    QVERIFY(dlg.height() > shortHeight);
    // Everything in sight: nothing to scroll, in either direction.
    QCOMPARE(memo->verticalScrollBar()->maximum(), 0);
    QCOMPARE(memo->horizontalScrollBar()->maximum(), 0);
    QVERIFY(memo->document()->size().height() <= memo->viewport()->height());
    QVERIFY(memo->geometry().bottom() < dlg.findChild<QPushButton *>(u"btnCancel"_s)->geometry().top());
    // Growing must not push the window's bottom edge past the screen's available area.
    QVERIFY(dlg.geometry().bottom() <= dlg.screen()->availableGeometry().bottom());
}

QTEST_MAIN(TestMessageDialog)
#include "tst_messagedialog.moc"
