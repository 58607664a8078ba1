#include "core/config/ConnectionString.h"
#include "core/store/DatabaseBootstrap.h"
#include "core/store/TDm.h"
#include "support/TestEngine.h"
#include "support/TestHome.h"
#include "support/TestStore.h"

#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace shopcsv;
using namespace Qt::StringLiterals;

// ConnectDatabase with the texts that name a PostgreSQL server: what reaches
// the server, where the password comes from, and the reason a seller reads
// when it fails. Needs the test server (TestEngine.h); its tests skip without one.

namespace {

test::TestServer *server()
{
    return test::TestServer::instance();
}

QString socketFolder()
{
    return server()->socketFolder();
}

} // namespace

class TestConnectDatabase : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void emptyDatabaseBecomesAStore();
    void connectionTexts_data();
    void connectionTexts();
    void reasons_data();
    void reasons();
    void passwordFromLibpq_data();
    void passwordFromLibpq();
    void passwordAsked_data();
    void passwordAsked();
    void twoProgramsMakeTheTablesOnce();
};

void TestConnectDatabase::init()
{
    QString why;
    if (!test::TestServer::instance(&why))
        QSKIP(qPrintable(u"needs a PostgreSQL server: "_s + why));
}

// The nine tables and DataType's rows, as on SQLite; a second connection changes nothing.
void TestConnectDatabase::emptyDatabaseBecomesAStore()
{
    test::TestHome home;
    const QString database = server()->createDatabase();
    TDm dm;
    const StoreSetup setup = ConnectDatabase(server()->connectionText(database), dm);
    QVERIFY2(setup.ok, qPrintable(setup.message));
    QCOMPARE(dm.Adc().driverName(), u"QPSQL"_s);
    QCOMPARE(CheckTables(dm, GetTableList()).exists, QList<bool>(9, true));
    QSqlQuery query = test::queryOn(dm);
    QVERIFY(query.exec(u"select table_name from information_schema.tables where table_schema = current_schema() "
                       "order by table_name"_s));
    QCOMPARE(test::rowsOf(query),
        (QStringList { u"BabyData"_s, u"BabyNewData"_s, u"BaseData"_s, u"Category"_s, u"DataType"_s, u"ExFile"_s,
            u"ImFile"_s, u"PPData"_s, u"YAData"_s }));
    QVERIFY(query.exec(test::sql(dm, u"select tID, tName, tTableName from DataType order by tID"_s)));
    QCOMPARE(test::rowsOf(query),
        (QStringList { u"0|自定义CSV文件|BaseData"_s, u"1|淘宝助理CSV文件|BabyData"_s, u"2|拍拍助理CSV文件|PPData"_s,
            u"3|有啊助理CSV文件|YAData"_s, u"4|ShopEx数据文件|SEData"_s, u"5|EcShop数据文件|ESData"_s }));
    // Quoted names keep their case; bits are -1/0 in a smallint, prices numeric(14,2).
    QVERIFY(query.exec(u"select column_name, data_type, numeric_precision, numeric_scale, column_default "
                       "from information_schema.columns where table_name = 'BaseData' "
                       "and column_name in ('bID', '商品价格', '选择') order by column_name"_s));
    QCOMPARE(test::rowsOf(query),
        (QStringList { u"bID|bigint|64|0|<null>"_s, u"商品价格|numeric|14|2|<null>"_s, u"选择|smallint|16|0|0"_s }));
    query.finish();

    TDm again;
    QVERIFY(ConnectDatabase(server()->connectionText(database), again).ok);
    QCOMPARE(test::storeRows(home, u"select 1"_s).size(), 1);
    QSqlQuery count = test::queryOn(again);
    QVERIFY(count.exec(test::sql(again, u"select count(*) from DataType"_s)) && count.next());
    QCOMPARE(count.value(0).toInt(), 6);
}

void TestConnectDatabase::connectionTexts_data()
{
    // DB, SOCKET: the database and the server's socket folder.
    QTest::addColumn<QString>("text");
    QTest::newRow("a URI") << u"postgresql://shopcsv@/DB?host=SOCKET"_s;
    QTest::newRow("a URI, postgres://, port") << u"postgres:///DB?host=SOCKET&user=shopcsv&port=5432"_s;
    QTest::newRow("OLE DB, Host") << u"Provider=PostgreSQL;Host=SOCKET;Database=DB;User ID=shopcsv"_s;
    QTest::newRow("OLE DB, keys without case")
        << u"PROVIDER=PostgreSQL OLE DB Provider;server=SOCKET;Initial Catalog=DB;uid=shopcsv"_s;
    QTest::newRow("a data-link file, as Windows writes it") << u"FILE NAME=UDL16"_s;
    QTest::newRow("a data-link file in UTF-8") << u"FILE NAME=UDL8"_s;
}

void TestConnectDatabase::connectionTexts()
{
    QFETCH(QString, text);
    test::TestHome home;
    const QString database = server()->createDatabase();
    const QString ole
        = u"Provider=PostgreSQL;Data Source=%1;Database=%2;User ID=shopcsv"_s.arg(socketFolder(), database);
    const QString udl = u"[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n"_s + ole + u"\r\n"_s;
    QByteArray utf16("\xFF\xFE", 2);
    for (const QChar c : udl)
        utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    text.replace(u"UDL16"_s, home.writeFile(u"team.udl"_s, utf16));
    text.replace(u"UDL8"_s, home.writeFile(u"team8.udl"_s, udl.toUtf8()));
    text.replace(u"SOCKET"_s, socketFolder()).replace(u"DB"_s, database);

    TDm dm;
    const StoreSetup setup = ConnectDatabase(text, dm);
    QVERIFY2(setup.ok, qPrintable(setup.message));
    QCOMPARE(dm.Adc().databaseName(), database);
    QCOMPARE(CheckTables(dm, GetTableList()).exists, QList<bool>(9, true));
}

void TestConnectDatabase::reasons_data()
{
    // SOCKET: the server's socket folder; EMPTY: a folder where no server listens.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    QTest::newRow("unknown provider") << u"Provider=SQLOLEDB;Data Source=db;Initial Catalog=shop"_s
                                      << u"不认识的数据库提供程序“SQLOLEDB”"_s;
    QTest::newRow("no server there") << u"postgresql:///shop?host=EMPTY"_s
                                     << u"无法连接到数据库服务器 EMPTY 上的数据库“shop”：服务器没有运行"_s;
    QTest::newRow("database missing") << u"postgresql://shopcsv@/nosuchdb?host=SOCKET"_s
                                      << u"数据库服务器 SOCKET 上的数据库“nosuchdb”不存在"_s;
    QTest::newRow("unknown user") << u"postgresql://nobody@/postgres?host=SOCKET"_s << u"拒绝了用户“nobody”的登录"_s;
    QTest::newRow("wrong password") << u"postgresql://shopcsv_pw:Wr0ngPw@/postgres?host=SOCKET"_s
                                    << u"拒绝了用户“shopcsv_pw”的登录"_s;
    QTest::newRow("a password wanted, none given")
        << u"Provider=PostgreSQL;Host=SOCKET;Database=postgres;User ID=shopcsv_pw"_s
        << u"要求用户“shopcsv_pw”的密码：请把密码写进 ~/.pgpass"_s;
}

// What failed, for the seller; libpq's text follows. The password never shows.
void TestConnectDatabase::reasons()
{
    QFETCH(QString, text);
    QFETCH(QString, reason);
    const test::NoLibpqPassword noPassword;
    QTemporaryDir empty;
    for (QString *t : { &text, &reason })
        t->replace(u"SOCKET"_s, socketFolder()).replace(u"EMPTY"_s, empty.path());
    TDm dm;
    const StoreSetup setup = ConnectDatabase(text, dm);
    QVERIFY(!setup.ok);
    QVERIFY2(setup.message.contains(reason), qPrintable(setup.message));
    QVERIFY(!setup.message.contains(u"Wr0ngPw"_s));
    QVERIFY(!dm.Adc().isOpen());
}

void TestConnectDatabase::passwordFromLibpq_data()
{
    QTest::addColumn<bool>("fromFile"); // ~/.pgpass by PGPASSFILE, else PGPASSWORD
    QTest::newRow("PGPASSWORD") << false;
    QTest::newRow("PGPASSFILE") << true;
}

void TestConnectDatabase::passwordFromLibpq()
{
    QFETCH(bool, fromFile);
    const test::NoLibpqPassword noPassword;
    test::TestHome home;
    if (fromFile) {
        const QString file = home.writeFile(
            u"pgpass"_s, u"%1:*:*:shopcsv_pw:%2\n"_s.arg(socketFolder(), test::TestServer::password()).toUtf8());
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        qputenv("PGPASSFILE", file.toLocal8Bit());
    } else {
        qputenv("PGPASSWORD", test::TestServer::password().toUtf8());
    }
    const QString database = server()->createDatabase(test::TestServer::passwordUser());
    TDm dm;
    const StoreSetup setup = ConnectDatabase(server()->connectionText(database, test::TestServer::passwordUser()), dm);
    QVERIFY2(setup.ok, qPrintable(setup.message));
    // Whatever libpq used stays with libpq: the connection keeps no password of ours.
    QCOMPARE(dm.Adc().password(), QString());
}

void TestConnectDatabase::passwordAsked_data()
{
    QTest::addColumn<QString>("answer"); // "<none>": the user declines
    QTest::addColumn<bool>("connects");
    QTest::addColumn<QString>("reason");
    QTest::newRow("the right password") << test::TestServer::password() << true << QString();
    QTest::newRow("a wrong one") << u"Wr0ngPw"_s << false << u"拒绝了用户“shopcsv_pw”的登录"_s;
    QTest::newRow("declined") << u"<none>"_s << false << u"要求用户“shopcsv_pw”的密码"_s;
}

// The window asks for the password when the server wants one; only once.
void TestConnectDatabase::passwordAsked()
{
    QFETCH(QString, answer);
    QFETCH(bool, connects);
    QFETCH(QString, reason);
    const test::NoLibpqPassword noPassword;
    QStringList prompts;
    const PasswordQuestion ask = [&](const QString &prompt) -> std::optional<QString> {
        prompts << prompt;
        if (answer == u"<none>")
            return std::nullopt;
        return answer;
    };
    const QString database = server()->createDatabase(test::TestServer::passwordUser());
    TDm dm;
    const StoreSetup setup
        = ConnectDatabase(server()->connectionText(database, test::TestServer::passwordUser()), dm, ask);
    QCOMPARE(prompts.size(), 1);
    QVERIFY2(prompts.constFirst().contains(u"用户“shopcsv_pw”"_s), qPrintable(prompts.constFirst()));
    QCOMPARE(setup.ok, connects);
    if (!connects) {
        QVERIFY2(setup.message.contains(reason), qPrintable(setup.message));
        QVERIFY(!setup.message.contains(u"Wr0ngPw"_s));
    }
}

// Two programs that find an empty database at once make its tables once and both go on.
void TestConnectDatabase::twoProgramsMakeTheTablesOnce()
{
    test::TestHome home;
    const QString text = server()->connectionText(server()->createDatabase());
    QProcess first;
    QProcess second;
    for (QProcess *process : { &first, &second })
        process->start(QStringLiteral(SHOPCSV_CLI_PATH),
            { u"--home"_s, home.path(), u"--db"_s, text, u"categories"_s, u"--json"_s });
    for (QProcess *process : { &first, &second }) {
        QVERIFY(process->waitForFinished(60000));
        QVERIFY2(process->exitCode() == 0, process->readAllStandardError().constData());
        QCOMPARE(process->readAllStandardOutput(), QByteArray("[]\n"));
    }
    TDm dm;
    QVERIFY(ConnectDatabase(text, dm).ok);
    QSqlQuery query = test::queryOn(dm);
    QVERIFY(query.exec(test::sql(dm, u"select count(*) from DataType"_s)) && query.next());
    QCOMPARE(query.value(0).toInt(), 6);
}

QTEST_GUILESS_MAIN(TestConnectDatabase)
#include "tst_connectdatabase.moc"
