/*
 * GUI tests of the database settings dialog opened by the ActSetDb action. Each test builds a
 * WindowFixture with its own test store and starts the window. It then queues the prompt answers,
 * chosen paths or typed passwords the run will need, before the dialog opens. Inside withDialog it
 * works the dialog's radio buttons, fields and buttons. Afterwards it checks the category outline,
 * the prompts that were shown and what settings.ini holds. Tests that need the PostgreSQL test
 * server skip themselves when none is available.
 */
#include "WindowFixture.h"
#include "core/config/PathUtils.h"
#include "core/config/Settings.h"
#include "core/config/TextCodec.h"
#include "core/store/DatabaseBootstrap.h"
#include "gui/app/DialogLaunchers.h"
#include "gui/store/TSetDBFrm.h"
#include "support/TestEngine.h"
#include "support/TestFiles.h"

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
    // The timer is queued before trigger, so it fires from the event loop that runs while the
    // dialog is open; that lets FindDialog see it.
    QTimer::singleShot(0, [&] {
        auto *dialog = DialogLaunchers::FindDialog({ u"SetDbfrm"_s });
        if (!dialog) {
            // qFail records the failure, and the return keeps the null dialog from being
            // dereferenced.
            QTest::qFail("no database settings dialog", __FILE__, __LINE__);
            return;
        }
        action(*dialog);
        // A successful connect can close the dialog itself, so it is rejected only when it is
        // still showing; this lets the trigger call return.
        if (dialog->isVisible())
            dialog->reject();
    });
    f.trigger(u"ActSetDb"_s);
}

// A second database with one visible category.
QString otherDatabase(test::WindowFixture &f, const QString &categoryName)
{
    // The second file lives under the fixture's home. Its folder is made first because the path
    // includes a subfolder that may not exist yet.
    const QString path = f.store.home.file(u"other/Second.mdb"_s);
    QDir().mkpath(f.store.home.file(u"other"_s));
    TDm other;
    QString err;
    BootstrapStore(other, path);
    // The category name is spliced straight into the SQL text. Any error goes into err, which is
    // never checked here.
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
    void connectsToAServer_data();
    void connectsToAServer();
    void serverRefusalIsShown();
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
        // Switching the radio button swaps which of the two fields is enabled.
        child<QRadioButton>(dialog, u"rbConnStr"_s)->click();
        QVERIFY(!child<QLineEdit>(dialog, u"btnConnFile"_s)->isEnabled());
        QVERIFY(child<QLineEdit>(dialog, u"btnConnStr"_s)->isEnabled());
    });
    // Opening and closing the dialog without connecting raises no prompt at all.
    QVERIFY(f.prompts.shown.isEmpty());
}

void TestSetDb::noLeavesConnectionAlone()
{
    test::WindowFixture f;
    f.store.addCategory(u"本店"_s);
    f.start();
    // The one question before connecting is answered No. The bad connection text is therefore
    // never tried: the old store stays open, the tree keeps its category and exactly one prompt is
    // recorded.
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
        // The queued path answers the open-file dialog that the browse button raises next.
        f.prompts.choosePath(second);
        child<QToolButton>(dialog, u"btnConnStrBrowse"_s)->click();
        // Browsing wraps the chosen file in a complete Jet OLE DB connection string.
        QCOMPARE(child<QLineEdit>(dialog, u"btnConnStr"_s)->text(),
            u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Persist Security Info=False"_s.arg(second));
        child<QPushButton>(dialog, u"btnConnect"_s)->click();
    });
    QCOMPARE(f.prompts.lastText(), u"数据库连接成功，界面数据将重新打开！"_s);
    // The outline holds only the new database's category, so the old one's category is gone.
    QCOMPARE(f.outline(), QStringList { u"分店"_s }); // reloaded from the new database
    Settings stored;
    QVERIFY(stored.LoadSettings(ConnSetGroup));
    // ConnSelect 1 records the connection-string choice, against 0 for the data link file.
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
    // The failed attempt must not create the missing database file.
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
        // A second choice replaces the first rather than adding to it.
        QCOMPARE(field->text(), u"FILE NAME=/data/two.udl"_s);
        // An empty path stands for a cancelled file dialog, and the field keeps its last value.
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
    // The .udl file is written as UTF-16 with the [oledb] header line. Its init string points at
    // the second database.
    const QString udl = f.store.home.writeFile(u"link.udl"_s,
        test::Utf16File(u"[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n"
                        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1\r\n"_s.arg(second)));
    f.prompts.answer(QMessageBox::Yes);
    withDialog(f, [&](QDialog &dialog) {
        child<QRadioButton>(dialog, u"rbConnFile"_s)->click();
        // The "FILE NAME=" prefix matches the form the browse button puts into this field.
        child<QLineEdit>(dialog, u"btnConnFile"_s)->setText(u"FILE NAME="_s + udl);
        child<QPushButton>(dialog, u"btnConnect"_s)->click();
    });
    QCOMPARE(f.outline(), QStringList { u"链接"_s });
}

void TestSetDb::connectsToAServer_data()
{
    // DB: a database of the test server with one category; SOCKET: its socket folder.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("typed"); // the password typed when asked; empty: not asked
    // DB, SOCKET and PASSWORD are placeholders, swapped for real values in connectsToAServer. Only
    // the second row leaves the password out of the text, so it is the only row that scripts a
    // typed answer.
    QTest::newRow("a URI") << u"postgresql://shopcsv@/DB?host=SOCKET"_s << QString();
    QTest::newRow("the server asks for the password")
        << u"Provider=PostgreSQL;Host=SOCKET;Database=DB;User ID=shopcsv_pw"_s << test::TestServer::password();
    QTest::newRow("a password in the text") << u"postgresql://shopcsv_pw:PASSWORD@/DB?host=SOCKET"_s << QString();
}

// The window reloads its tree from the server; no password reaches settings.ini.
void TestSetDb::connectsToAServer()
{
    QFETCH(QString, text);
    QFETCH(QString, typed);
    QString why;
    // Without a reachable server the test is skipped, and the reason is reported.
    test::TestServer *server = test::TestServer::instance(&why);
    if (!server)
        QSKIP(qPrintable(u"needs a PostgreSQL server: "_s + why));
    // The team's store, made by its owner.
    const QString database = server->createDatabase(test::TestServer::passwordUser());
    {
        // The block ends team's lifetime before the window starts its own connection.
        TDm team;
        const QString owner = u"postgresql://shopcsv_pw:%1@/%2?host=%3"_s.arg(
            test::TestServer::password(), database, server->socketFolder());
        QVERIFY(ConnectDatabase(owner, team).ok);
        QVERIFY(test::execOn(
            team, u"insert into Category(cName, cImPath, pID, tID, isVisible) values('团队', '', 0, 1, -1)"_s));
    }
    const test::NoLibpqPassword noPassword;
    test::WindowFixture f;
    f.store.addCategory(u"本店"_s);
    f.start();
    // Replacement is case-sensitive. For example, "Database=DB" becomes "Database=" plus the real
    // name, and the "Database" key itself is untouched.
    text.replace(u"DB"_s, database).replace(u"SOCKET"_s, server->socketFolder());
    text.replace(u"PASSWORD"_s, test::TestServer::password());
    f.prompts.answer(QMessageBox::Yes);
    // A password answer is queued only for the row whose text lacks one.
    if (!typed.isEmpty())
        f.prompts.typePassword(typed);
    withDialog(f, [&](QDialog &dialog) {
        child<QRadioButton>(dialog, u"rbConnStr"_s)->click();
        child<QLineEdit>(dialog, u"btnConnStr"_s)->setText(text);
        child<QPushButton>(dialog, u"btnConnect"_s)->click();
    });
    QCOMPARE(f.prompts.lastText(), u"数据库连接成功，界面数据将重新打开！"_s);
    // Every queued answer was consumed. In the second row that proves the password question was
    // actually asked.
    QVERIFY(f.prompts.allAnswersUsed());
    QCOMPARE(f.outline(), QStringList { u"团队"_s });
    QCOMPARE(f.window().dm().Adc().driverName(), u"QPSQL"_s);
    const QByteArray ini = test::readAll(f.store.home.file(u"settings/settings.ini"_s));
    QVERIFY(ini.contains(database.toUtf8()));
    // Even when the password was typed into the connection text, settings.ini keeps the database
    // name but not the password.
    QVERIFY(!ini.contains(test::TestServer::password().toUtf8()));
}

void TestSetDb::serverRefusalIsShown()
{
    QString why;
    test::TestServer *server = test::TestServer::instance(&why);
    if (!server)
        QSKIP(qPrintable(u"needs a PostgreSQL server: "_s + why));
    test::WindowFixture f;
    f.store.addCategory(u"本店"_s);
    f.start();
    f.prompts.answer(QMessageBox::Yes);
    withDialog(f, [&](QDialog &dialog) {
        child<QRadioButton>(dialog, u"rbConnStr"_s)->click();
        // nosuchdb is not created on the server, so the server refuses the connection.
        child<QLineEdit>(dialog, u"btnConnStr"_s)->setText(server->connectionText(u"nosuchdb"_s));
        child<QPushButton>(dialog, u"btnConnect"_s)->click();
        QVERIFY(dialog.isVisible());
    });
    QVERIFY(f.outline().isEmpty());
    // The shown reason names both the socket folder and the missing database. QVERIFY2 prints the
    // actual text if the check fails.
    QVERIFY2(f.prompts.lastText().startsWith(
                 u"数据库连接失败，原因: 数据库服务器 "_s + server->socketFolder() + u" 上的数据库“nosuchdb”不存在"_s),
        qPrintable(f.prompts.lastText()));
}

QTEST_MAIN(TestSetDb)
#include "tst_setdb.moc"
