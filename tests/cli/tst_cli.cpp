#include "CliRunner.h"
#include "TestHome.h"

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
