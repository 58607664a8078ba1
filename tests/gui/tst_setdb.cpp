#include "WindowFixture.h"
#include "core/config/PathUtils.h"
#include "core/config/Settings.h"
#include "core/config/TextCodec.h"
#include "core/store/DatabaseBootstrap.h"
#include "gui/app/DialogLaunchers.h"
#include "gui/store/TSetDBFrm.h"

#include <QFile>
#include <QRadioButton>
#include <QToolButton>

using namespace shopcsv;
using namespace Qt::StringLiterals;

using test::child;

namespace {

// Runs the database settings command; action runs while the dialog is open.
void withDialog(test::WindowFixture &f, const std::function<void(QDialog &)> &action)
{
    QTimer::singleShot(0, [&] {
        auto *dialog = DialogLaunchers::FindDialog({ u"SetDbfrm"_s });
        if (!dialog) {
            QTest::qFail("no database settings dialog", __FILE__, __LINE__);
            return;
        }
        action(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    f.trigger(u"ActSetDb"_s);
}

// A second database with one visible category.
QString otherDatabase(test::WindowFixture &f, const QString &categoryName)
{
    const QString path = f.store.home.file(u"other/Second.mdb"_s);
    QDir().mkpath(f.store.home.file(u"other"_s));
    TDm other;
    QString err;
    BootstrapStore(other, path);
    test::execOn(other,
        u"insert into Category(cName, cImPath, pID, tID, isVisible) values('%1', '', 0, 1, -1)"_s.arg(categoryName),
        &err);
    return path;
}

} // namespace

class TestSetDb : public QObject
{
    Q_OBJECT
private slots:
    void opensWithStoredChoice();
    void noLeavesConnectionAlone();
    void connectsToAnotherDatabase();
    void failedConnectionEmptiesTree();
    void dataLinkFileChosenTwice();
    void dataLinkFileConnects();
};

void TestSetDb::opensWithStoredChoice()
{
    test::WindowFixture f;
    f.store.home.writeFile(u"settings/settings.ini"_s,
        EncodeLocalText(u"[ConnSet]\r\nConnString=Data Source=x.mdb\r\nConnFile=FILE NAME=/a.udl\r\n"
                        "ConnSelect=0\r\n"_s));
    f.start();
    withDialog(f, [&](QDialog &dialog) {
        QCOMPARE(dialog.windowTitle(), u"数据库配置"_s);
        QCOMPARE(child<QLineEdit>(dialog, u"btnConnStr"_s)->text(), u"Data Source=x.mdb"_s);
        QCOMPARE(child<QLineEdit>(dialog, u"btnConnFile"_s)->text(), u"FILE NAME=/a.udl"_s);
        QVERIFY(child<QRadioButton>(dialog, u"rbConnFile"_s)->isChecked());
        QVERIFY(child<QLineEdit>(dialog, u"btnConnFile"_s)->isEnabled());
        QVERIFY(!child<QLineEdit>(dialog, u"btnConnStr"_s)->isEnabled());
        child<QRadioButton>(dialog, u"rbConnStr"_s)->click();
        QVERIFY(!child<QLineEdit>(dialog, u"btnConnFile"_s)->isEnabled());
        QVERIFY(child<QLineEdit>(dialog, u"btnConnStr"_s)->isEnabled());
    });
    QVERIFY(f.prompts.shown.isEmpty());
}

void TestSetDb::noLeavesConnectionAlone()
{
    test::WindowFixture f;
    f.store.addCategory(u"本店"_s);
    f.start();
    f.prompts.answer(QMessageBox::No);
    withDialog(f, [&](QDialog &dialog) {
        child<QLineEdit>(dialog, u"btnConnStr"_s)->setText(u"Data Source=/nowhere.mdb"_s);
        child<QPushButton>(dialog, u"btnConnect"_s)->click();
        QVERIFY(dialog.isVisible());
    });
    QCOMPARE(f.outline(), QStringList { u"本店"_s });
    QVERIFY(f.store.dm.Adc().isOpen());
    QCOMPARE(f.prompts.shown.size(), 1);
}

void TestSetDb::connectsToAnotherDatabase()
{
    test::WindowFixture f;
    f.store.addCategory(u"本店"_s);
    f.start();
    const QString second = otherDatabase(f, u"分店"_s);
    f.prompts.answer(QMessageBox::Yes);
    withDialog(f, [&](QDialog &dialog) {
        child<QRadioButton>(dialog, u"rbConnStr"_s)->click();
        f.prompts.choosePath(second);
        child<QToolButton>(dialog, u"btnConnStrBrowse"_s)->click();
        QCOMPARE(child<QLineEdit>(dialog, u"btnConnStr"_s)->text(),
            u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Persist Security Info=False"_s.arg(second));
        child<QPushButton>(dialog, u"btnConnect"_s)->click();
    });
    QCOMPARE(f.prompts.lastText(), u"数据库连接成功，界面数据将重新打开！"_s);
    QCOMPARE(f.outline(), QStringList { u"分店"_s }); // reloaded from the new database
    Settings stored;
    QVERIFY(stored.LoadSettings(ConnSetGroup));
    QCOMPARE(stored.value(Setting::ConnSelect), 1);
    QVERIFY(stored.value(Setting::ConnString).contains(second));
}

void TestSetDb::failedConnectionEmptiesTree()
{
    test::WindowFixture f;
    f.store.addCategory(u"本店"_s);
    f.start();
    f.prompts.answer(QMessageBox::Yes);
    withDialog(f, [&](QDialog &dialog) {
        child<QRadioButton>(dialog, u"rbConnStr"_s)->click();
        child<QLineEdit>(dialog, u"btnConnStr"_s)->setText(u"Data Source=/nowhere/none.mdb"_s);
        child<QPushButton>(dialog, u"btnConnect"_s)->click();
        QVERIFY(dialog.isVisible()); // stays open for another try
    });
    QVERIFY(f.outline().isEmpty());
    QVERIFY(f.prompts.lastText().startsWith(u"数据库连接失败，原因: 数据库文件不存在："_s));
    QVERIFY(f.prompts.lastText().endsWith(u"\r\n请重新配置！"_s));
    QVERIFY(!QFile::exists(u"/nowhere/none.mdb"_s));
}

void TestSetDb::dataLinkFileChosenTwice()
{
    test::WindowFixture f;
    f.start();
    withDialog(f, [&](QDialog &dialog) {
        child<QRadioButton>(dialog, u"rbConnFile"_s)->click();
        auto *field = child<QLineEdit>(dialog, u"btnConnFile"_s);
        f.prompts.choosePath(u"/data/one.udl"_s);
        child<QToolButton>(dialog, u"btnConnFileBrowse"_s)->click();
        f.prompts.choosePath(u"/data/two.udl"_s);
        child<QToolButton>(dialog, u"btnConnFileBrowse"_s)->click();
        QCOMPARE(field->text(), u"FILE NAME=/data/two.udl"_s);
        f.prompts.choosePath(QString()); // cancelled
        child<QToolButton>(dialog, u"btnConnFileBrowse"_s)->click();
        QCOMPARE(field->text(), u"FILE NAME=/data/two.udl"_s);
    });
}

void TestSetDb::dataLinkFileConnects()
{
    test::WindowFixture f;
    f.start();
    const QString second = otherDatabase(f, u"链接"_s);
    const QString udl = f.store.home.writeFile(u"link.udl"_s,
        test::Utf16File(u"[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n"
                        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1\r\n"_s.arg(second)));
    f.prompts.answer(QMessageBox::Yes);
    withDialog(f, [&](QDialog &dialog) {
        child<QRadioButton>(dialog, u"rbConnFile"_s)->click();
        child<QLineEdit>(dialog, u"btnConnFile"_s)->setText(u"FILE NAME="_s + udl);
        child<QPushButton>(dialog, u"btnConnect"_s)->click();
    });
    QCOMPARE(f.outline(), QStringList { u"链接"_s });
}

QTEST_MAIN(TestSetDb)
#include "tst_setdb.moc"
