#include "CliRunner.h"
#include "TestHome.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTest>

using namespace shopcsv;
using namespace Qt::StringLiterals;

using test::CliRun;
using test::runCommandLine;

class TestCli : public QObject
{
    Q_OBJECT
private slots:
    void categoriesOnFreshHome();
    void usageErrors_data();
    void usageErrors();
    void brokenDatabaseFails();
    void storeCannotBeMade_data();
    void storeCannotBeMade();
    void wholeBinary();
};

void TestCli::categoriesOnFreshHome()
{
    test::TestHome home;
    const CliRun r = runCommandLine({u"--home"_s, home.path(), u"categories"_s, u"--json"_s});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QString());
    QCOMPARE(QJsonDocument::fromJson(r.out.toUtf8()).array().size(), 0);
    QVERIFY(QFileInfo(home.file(u"Data2.mdb"_s)).isFile());
}

void TestCli::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no command") << QStringList{};
    QTest::newRow("unknown command") << QStringList{u"frobnicate"_s};
    QTest::newRow("unknown option") << QStringList{u"--loud"_s, u"categories"_s};
    QTest::newRow("extra argument") << QStringList{u"categories"_s, u"--xml"_s};
}

void TestCli::usageErrors()
{
    QFETCH(QStringList, args);
    test::TestHome home;
    const CliRun r = runCommandLine(QStringList{u"--home"_s, home.path()} + args);
    QCOMPARE(r.status, 2);
    QVERIFY(r.err.contains(u"usage: shopcsv-cli"_s));
}

void TestCli::brokenDatabaseFails()
{
    test::TestHome home;
    home.writeFile(u"Data2.mdb"_s, QByteArray("no database here\n").repeated(100));
    const CliRun r = runCommandLine({u"--home"_s, home.path(), u"categories"_s});
    QCOMPARE(r.status, 1);
    QVERIFY(r.err.startsWith(u"打开数据库失败，错误信息：\n"_s));
    QVERIFY(!r.err.contains(u"选择“是”"_s));
}

void TestCli::storeCannotBeMade_data()
{
    QTest::addColumn<QString>("folder"); // made below the test's home folder
    QTest::addColumn<QString>("file"); // written below it
    QTest::addColumn<QString>("home"); // given as --home
    QTest::addColumn<QString>("message"); // in the message, after the paths are put in

    QTest::newRow("the store is a folder")
        << u"Data2.mdb"_s << QString() << u"."_s << u"HOME/Data2.mdb：这是一个文件夹"_s;
    QTest::newRow("a file where the home folder goes")
        << QString() << u"file"_s << u"file/home"_s
        << u"cannot make the home folder HOME/file/home: HOME/file is a file"_s;
}

// What cannot be made, where and why; never a bare message of the engine.
void TestCli::storeCannotBeMade()
{
    QFETCH(QString, folder);
    QFETCH(QString, file);
    QFETCH(QString, home);
    QFETCH(QString, message);
    test::TestHome root;
    if (!folder.isEmpty())
        QVERIFY(QDir(root.path()).mkpath(folder));
    if (!file.isEmpty())
        root.writeFile(file, "in the way");
    const CliRun r = runCommandLine({ u"--home"_s, QDir(root.path()).filePath(home), u"categories"_s });
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(message.replace(u"HOME"_s, QDir::toNativeSeparators(root.path()))), qPrintable(r.err));
}

void TestCli::wholeBinary()
{
    test::TestHome home;
    QProcess process;
    process.start(QStringLiteral(SHOPCSV_CLI_PATH), {u"--home"_s, home.path(), u"--quiet"_s, u"categories"_s});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
