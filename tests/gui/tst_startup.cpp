/*
 * Tests of application start-up through StartApplication, each using a fresh TestHome and
 * ScriptedPrompts. A first run creates Data2.mdb and a window with its start-time panel. A broken
 * database, unreadable settings or a missing driver each stop start-up before any window exists,
 * with one prompt and possibly an opened help URL. Further tests cover minimising to and restoring
 * from the tray, the balloon's wait for the icon's place and the program icon. They also cover the
 * command-line answers for version and help, and running against a store named with --db.
 */
#include "core/config/AppHome.h"
#include "core/config/PathUtils.h"
#include "core/config/Settings.h"
#include "core/store/TDm.h"
#include "gui/app/ApplicationEntry.h"
#include "gui/app/TMainFrm.h"
#include "gui/app/TrayBalloon.h"
#include "support/ScriptedPrompts.h"
#include "support/TestEngine.h"
#include "support/TestHome.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTextStream>

using namespace shopcsv;
using namespace Qt::StringLiterals;

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void firstStartCreatesDatabase();
    void brokenDatabaseStopsBeforeShowing_data();
    void brokenDatabaseStopsBeforeShowing();
    void unreadableSettingsStopStartup();
    void missingDriverAsksAboutHelpPage();
    void trayMinimiseAndRestore();
    void withoutTrayMinimiseIsPlain();
    void balloonWaitsForTheIconsPlace();
    void ownIconEverywhere();
    void versionAndHelp_data();
    void versionAndHelp();
    void storeOfTheRun_data();
    void storeOfTheRun();
};

void TestStartup::firstStartCreatesDatabase()
{
    test::TestHome home;
    test::ScriptedPrompts prompts;
    RunningApplication app = StartApplication(prompts);
    QVERIFY(app.window);
    QVERIFY(prompts.shown.isEmpty());
    QCOMPARE(app.window->windowTitle(), u"澄岚网店通用CSV数据转换工具 V2.03"_s);
    QVERIFY(QFileInfo(home.file(u"Data2.mdb"_s)).isFile());
    // GetSettingsDir(false) gives the folder path without making it, so its absence shows start-up
    // did not create it.
    QVERIFY(!QFileInfo::exists(GetSettingsDir(false))); // loading settings makes no folder
    // At least nine tables must exist after the first-run bootstrap.
    QCOMPARE(app.dm->Adc().tables().size() >= 9, true);

    app.window->show();
    auto *startPanel = app.window->findChild<QLabel *>(u"StatusPanel1Text"_s);
    QVERIFY(startPanel);
    // The same form on every desktop: no time zone, no long format of a locale.
    QVERIFY2(QRegularExpression(u"^启动时间：\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"_s)
                 .match(startPanel->text())
                 .hasMatch(),
        qPrintable(startPanel->text()));
    // A fixed time shows the exact format: 2026-12-13 12:37:36 with zero-padded fields and no
    // zone.
    QCOMPARE(
        TMainFrm::StartTimeText(QDateTime(QDate(2026, 12, 13), QTime(12, 37, 36))), u"启动时间：2026-12-13 12:37:36"_s);
    QVERIFY(!app.window->findChild<QLabel *>(u"StatusPanel1Image"_s)->pixmap().isNull());
    QCOMPARE(app.window->size(), QSize(1000, 700));
}

void TestStartup::brokenDatabaseStopsBeforeShowing_data()
{
    QTest::addColumn<bool>("openHelp");
    QTest::newRow("yes opens the help page") << true;
    QTest::newRow("no just ends") << false;
}

void TestStartup::brokenDatabaseStopsBeforeShowing()
{
    QFETCH(bool, openHelp);
    test::TestHome home;
    // One hundred copies of a text line give a file that exists but is not a database.
    home.writeFile(u"Data2.mdb"_s, QByteArray("garbage, not a database\n").repeated(100));
    test::ScriptedPrompts prompts;
    // The single question offers the help page, and the scripted answer decides whether a URL is
    // opened.
    prompts.answer(openHelp ? QMessageBox::Yes : QMessageBox::No);
    RunningApplication app = StartApplication(prompts);
    QVERIFY(!app.window);
    QCOMPARE(prompts.shown.size(), 1);
    QCOMPARE(prompts.shown.at(0).kind, u"ask"_s);
    QCOMPARE(prompts.shown.at(0).caption, u"澄岚网店通用CSV数据转换工具 V2.03"_s);
    QVERIFY(prompts.shown.at(0).text.startsWith(u"打开数据库失败，错误信息：\r\n"_s));
    QCOMPARE(prompts.openedUrls.size(), openHelp ? 1 : 0);
    if (openHelp)
        QVERIFY(prompts.openedUrls.at(0).toString().endsWith(u"Grabwick/help/UnRegisterOLEDB.asp"_s));
}

void TestStartup::unreadableSettingsStopStartup()
{
    test::TestHome home;
    // A folder stands where a settings file is expected, so reading it fails.
    QDir().mkpath(home.file(u"settings/ImageDeleteList.txt"_s));
    test::ScriptedPrompts prompts;
    RunningApplication app = StartApplication(prompts);
    QVERIFY(!app.window);
    QCOMPARE(prompts.shown.size(), 1);
    QCOMPARE(prompts.shown.at(0).icon, UserPrompts::Icon::Error);
    QVERIFY(prompts.shown.at(0).text.startsWith(
        u"初始化参数失败，请重新打开软件，如果仍然出现该问题，请联系我们协助解决！\r\n\r\n"_s));
}

void TestStartup::missingDriverAsksAboutHelpPage()
{
    test::TestHome home;
    test::ScriptedPrompts prompts;
    prompts.answer(QMessageBox::Yes);
    // The driver name does not exist, so creating the connection fails before any database file is
    // made.
    RunningApplication app = StartApplication(prompts, u"QNOSUCHDRIVER"_s);
    QVERIFY(!app.window);
    QCOMPARE(prompts.shown.size(), 1);
    // This caption has no version number, unlike the broken-database question.
    QCOMPARE(prompts.shown.at(0).caption, u"澄岚网店通用CSV数据转换工具"_s);
    QVERIFY(
        prompts.shown.at(0).text.startsWith(u"创建主程序窗口失败，软件运行所需的数据库驱动安装错误，错误信息：\r\n"_s));
    QCOMPARE(prompts.openedUrls.size(), 1);
    QVERIFY(prompts.openedUrls.at(0).toString().endsWith(u"Grabwick/help/MDACError.asp"_s));
    QVERIFY(!QFileInfo::exists(home.file(u"Data2.mdb"_s)));
}

void TestStartup::trayMinimiseAndRestore()
{
    test::TestHome home;
    test::ScriptedPrompts prompts;
    RunningApplication app = StartApplication(prompts);
    QVERIFY(app.window);
    TMainFrm &w = *app.window;
    // The tray-availability check is replaced so the test decides whether a tray exists.
    w.setTrayAvailable([] { return true; });
    w.show();
    // The tray icon stays hidden until the first minimise.
    QVERIFY(!w.trayIcon()->isVisible());
    QCOMPARE(w.trayIcon()->toolTip(), w.windowTitle());

    w.MinimizeToTray();
    QVERIFY(w.trayIcon()->isVisible());
    QVERIFY(!w.isVisible());

    w.RestoreFromTray();
    QVERIFY(w.isVisible());
    QVERIFY(w.trayIcon()->isVisible()); // the icon stays on

    // With the icon on, the window's own minimise also hides to the tray.
    w.setWindowState(Qt::WindowMinimized);
    // QTRY_VERIFY polls, because the window hides some time after the state change rather than at
    // once.
    QTRY_VERIFY(!w.isVisible());

    auto *exitAction = w.findChild<QAction *>(u"actTrayExit"_s);
    QVERIFY(exitAction);
    // The tray's exit action asks for termination by signal; it is counted exactly once.
    QSignalSpy terminate(&w, &TMainFrm::terminateRequested);
    exitAction->trigger();
    QCOMPARE(terminate.size(), 1);
}

void TestStartup::withoutTrayMinimiseIsPlain()
{
    test::TestHome home;
    test::ScriptedPrompts prompts;
    RunningApplication app = StartApplication(prompts);
    QVERIFY(app.window);
    TMainFrm &w = *app.window;
    w.setTrayAvailable([] { return false; });
    w.show();
    w.MinimizeToTray();
    QVERIFY(!w.trayIcon()->isVisible());
    // With no tray, minimising only minimises, so the window stays visible and can be restored
    // from the task bar.
    QVERIFY(w.isVisible()); // still on the task bar, where it can be restored
    QVERIFY(w.windowState() & Qt::WindowMinimized);
}

void TestStartup::balloonWaitsForTheIconsPlace()
{
    test::TestHome home;
    test::ScriptedPrompts prompts;
    RunningApplication app = StartApplication(prompts);
    QVERIFY(app.window);
    TMainFrm &w = *app.window;
    w.setTrayAvailable([] { return true; });
    // An empty rectangle means the icon has no place yet.
    QRect place; // not docked yet
    TrayBalloon *balloon = w.trayBalloon();
    // The lambda reads place by reference, so later assignments to place are what the balloon
    // sees.
    balloon->IconGeometry = [&place] { return place; };
    QSignalSpy shown(balloon, &TrayBalloon::shown);
    w.show();

    w.MinimizeToTray();
    QVERIFY(balloon->isWaiting());
    // For 120 ms no balloon appears while the place is still empty.
    QTest::qWait(120);
    QCOMPARE(shown.size(), 0);
    place = QRect(1200, 770, 22, 22); // the notification area took the icon in
    QTRY_COMPARE(shown.size(), 1);
    // The balloon reports the place it was shown at.
    QCOMPARE(shown.at(0).at(0).toRect(), place);
    QVERIFY(!balloon->isWaiting());

    // Restored before the icon got its place: no balloon comes afterwards.
    w.RestoreFromTray();
    place = QRect(0, 0, 22, 22); // the undocked icon's own window
    w.MinimizeToTray();
    QVERIFY(balloon->isWaiting());
    w.RestoreFromTray();
    // Restoring cancels the wait, so the shown count stays at 1.
    QVERIFY(!balloon->isWaiting());

    // An icon that never gets a place still gets its balloon, a moment later.
    balloon->MaxWaitMs = 100;
    w.MinimizeToTray();
    QTRY_COMPARE(shown.size(), 2);
    QCOMPARE(shown.at(1).at(0).toRect(), QRect());
}

// The window, the tray and the task bar (the application's icon) show the program's own icon.
void TestStartup::ownIconEverywhere()
{
    test::TestHome home;
    test::ScriptedPrompts prompts;
    RunningApplication app = StartApplication(prompts);
    QVERIFY(app.window);
    // The icons are compared as 32-pixel images rendered from the resource.
    const QImage own = QIcon(u":/icons/shopcsv.svg"_s).pixmap(32).toImage();
    QVERIFY(!own.isNull());
    QCOMPARE(QApplication::windowIcon().pixmap(32).toImage(), own);
    QCOMPARE(app.window->windowIcon().pixmap(32).toImage(), own);
    QCOMPARE(app.window->trayIcon()->icon().pixmap(32).toImage(), own);
    QCOMPARE(QGuiApplication::desktopFileName(), u"shopcsv"_s);
}

void TestStartup::versionAndHelp_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("start"); // of the output; empty: the window starts
    QTest::newRow("--version") << QStringList { u"shopcsv"_s, u"--version"_s } << u"shopcsv V2.03 (build "_s;
    QTest::newRow("-v") << QStringList { u"shopcsv"_s, u"-v"_s } << u"shopcsv V2.03 (build "_s;
    QTest::newRow("--help") << QStringList { u"shopcsv"_s, u"--help"_s } << u"usage: shopcsv "_s;
    QTest::newRow("no options") << QStringList { u"shopcsv"_s } << QString();
    // Qt's own options are neither answered nor rejected, so the window starts.
    QTest::newRow("Qt's own options") << QStringList { u"shopcsv"_s, u"-reverse"_s, u"-platform"_s, u"offscreen"_s }
                                      << QString();
    QTest::newRow("another store") << QStringList { u"shopcsv"_s, u"--db"_s, u"Data Source=/x.mdb"_s } << QString();
}

void TestStartup::versionAndHelp()
{
    QFETCH(QStringList, args);
    QFETCH(QString, start);
    QString text;
    QTextStream out(&text);
    // An empty optional means the window should start. A value is the exit status, with the text
    // already written to out.
    const std::optional<int> status = AnswerVersionOrHelp(args, out);
    out.flush();
    QCOMPARE(status.has_value(), !start.isEmpty());
    if (status) {
        QCOMPARE(*status, 0);
        QVERIFY2(text.startsWith(start), qPrintable(text));
    }
}

void TestStartup::storeOfTheRun_data()
{
    QTest::addColumn<QString>("database"); // on the test server; empty: none of that name
    QTest::newRow("a server's store") << u"team"_s;
    QTest::newRow("a database the server lacks") << QString();
}

// shopcsv --db TEXT: the window works on that store, and Data2.mdb is left alone.
void TestStartup::storeOfTheRun()
{
    QFETCH(QString, database);
    QString why;
    test::TestServer *server = test::TestServer::instance(&why);
    if (!server)
        QSKIP(qPrintable(u"needs a PostgreSQL server: "_s + why));
    test::TestHome home;
    // When the row names no database, the name nosuchdb is used, and it is never created.
    const QString text = server->connectionText(database.isEmpty() ? u"nosuchdb"_s : server->createDatabase());
    // Parsing keeps the --home folder and the --db text unchanged.
    const WindowArguments arguments = ParseWindowArguments({ u"shopcsv"_s, u"--home"_s, home.path(), u"--db"_s, text });
    QCOMPARE(arguments.home, home.path());
    QCOMPARE(arguments.store, text);
    test::ScriptedPrompts prompts;
    if (database.isEmpty())
        prompts.answer(QMessageBox::No);
    RunningApplication app = StartApplication(prompts, u"QSQLITE"_s, text);
    QCOMPARE(bool(app.window), !database.isEmpty());
    // In both rows Data2.mdb is never created in the home folder.
    QVERIFY(!QFileInfo::exists(home.file(u"Data2.mdb"_s)));
    if (database.isEmpty()) {
        QCOMPARE(prompts.shown.size(), 1);
        QVERIFY2(
            prompts.shown.at(0).text.startsWith(u"数据库连接失败，原因: "_s), qPrintable(prompts.shown.at(0).text));
        QVERIFY(prompts.shown.at(0).text.contains(u"“nosuchdb”不存在"_s));
    } else {
        QVERIFY(prompts.shown.isEmpty());
        QCOMPARE(app.dm->Adc().driverName(), u"QPSQL"_s);
    }
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
